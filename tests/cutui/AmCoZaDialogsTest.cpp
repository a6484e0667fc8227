// The AM.CO.ZA print-and-cut and calibration dialogs: the automatic dialog's end codes and its
// refusal without a colour group, the manual wizard's head targets, where each recorded mark goes,
// the mirror to the media, the corner completed from three marks (checked against scikit-image),
// and the Black Cat family's laser offset rules.

#include "cutjob/NuboCutJob.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboAmCoZaDialogs.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "platform/window/MessageLoop.h"
#include "document/NuboPage.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace unity_AmCoZaDialogsTest {

using namespace cuttest;

constexpr int kAmCoZa = 2;
constexpr int kBlackCat = 5;
constexpr unsigned kAutoTemplate = CZR_NuboAmCoZaAutoPrint2CutDialog::kTemplateId;

class AmCoZaDialogsTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        amcoza = Brand(kAmCoZa);
        ASSERT_NE(amcoza, nullptr);
        driver.reset(amcoza->CreateDevice());
        ASSERT_NE(driver, nullptr);
        document = workspace->GetDocument();
        GetCalibrationOffset().calX = 0;
        GetCalibrationOffset().calY = 0;
    }
    void TearDown() override
    {
        GetCalibrationOffset().calX = 0;
        GetCalibrationOffset().calY = 0;
        driver.reset();
        CutFlowTest::TearDown();
    }

    // A job with one checked colour group.
    void FillJob()
    {
        AddShape(MakeRect(96, 96, 288, 192));
        CZR_NuboOutputOptions options;
        job.CollectPageObjects(document, document->GetCurrentPage(), options);
        ASSERT_GT(job.colourGroups.GroupCount(), 0u);
    }

    CZR_NuboCutter* amcoza = nullptr;
    std::unique_ptr<CZR_NuboDevice> driver;
    CZR_NuboDocument* document = nullptr;
    CZR_NuboCutJob job;
    PrintCutMarkRecord record;
};

// "Start Scan" ends with 1451 and leaves one pass of the checked groups; "Calibrate..." ends with
// 1449; "Cancel" and Escape with 2, taking the marks off the mat.
TEST_F(AmCoZaDialogsTest, AutomaticDialogEndCodes)
{
    FillJob();
    struct Case {
        const char* name;
        std::function<void(HWND)> press;
        int result;
    };
    const Case cases[] = {
        {"Start Scan", [](HWND d) { Click(d, CZR_NuboAmCoZaAutoPrint2CutDialog::kNextItem); }, 1451},
        {"Enter", [&](HWND) { headless->PressKey(VK_RETURN); }, 1451},
        {"Calibrate", [](HWND d) { Click(d, CZR_NuboAmCoZaAutoPrint2CutDialog::kCalibrateItem); }, 1449},
        {"Cancel", [](HWND d) { Click(d, IDCANCEL); }, 2},
        {"Escape", [&](HWND) { headless->PressKey(VK_ESCAPE); }, 2},
    };
    CZR_NuboRegMarksBase* marks = amcoza->GetRegMarks();
    ASSERT_NE(marks, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job.ClearPasses();
        CZR_NuboAmCoZaAutoPrint2CutDialog dialog(workspace.get(), document, &job, driver.get(), &record);
        bool marksShown = false;
        std::u16string nextText;
        headless->ScriptDialog(kAutoTemplate, [&](HWND d) {
            marksShown = marks->show;
            char16_t buffer[64] = {};
            GetWindowTextW(GetDlgItem(d, CZR_NuboAmCoZaAutoPrint2CutDialog::kNextItem), buffer, 63);
            nextText = buffer;
            c.press(d);
        });
        EXPECT_EQ(dialog.RunModal(kAutoTemplate, nullptr), c.result);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_TRUE(marksShown);
        EXPECT_EQ(nextText, u"Start Scan");
        EXPECT_EQ(marks->show, c.result != 2);
        EXPECT_EQ(job.passes.size(), c.result == 1451 ? 1u : 0u);
    }
}

// With every colour group unchecked "Start Scan" says there is nothing to cut and the dialog stays.
TEST_F(AmCoZaDialogsTest, AutomaticDialogRefusesAnEmptyJob)
{
    FillJob();
    for (size_t index = 0; index < job.colourGroups.GroupCount(); ++index)
        job.colourGroups.GroupAt(index)->checked = false;
    CZR_NuboAmCoZaAutoPrint2CutDialog dialog(workspace.get(), document, &job, driver.get(), &record);
    bool stayed = false;
    headless->ScriptMessageBox(IDOK, u"There are no shapes to Cut");
    headless->ScriptDialog(kAutoTemplate, [&](HWND d) {
        Click(d, CZR_NuboAmCoZaAutoPrint2CutDialog::kNextItem);
        stayed = IsWindow(d) && !dialog.HasEnded();
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.RunModal(kAutoTemplate, nullptr), 2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(job.passes.empty());
}

// The cut flow builds the automatic dialog and the main window runs template 864; its end code
// goes back to the flow, and the marks it expected are the flow's record.
TEST_F(AmCoZaDialogsTest, AutomaticDialogThroughTheCutFlow)
{
    CZR_NuboCutUI* flow = workspace->GetCutUI();
    flow->SelectCutterHandlers(amcoza);
    ASSERT_NE(flow->GetPrintCutState(), nullptr);
    bool shown = false;
    headless->ScriptDialog(kAutoTemplate, [&](HWND d) {
        shown = true;
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(flow->RunAmCoZaAutoPrint2CutDialog(workspace.get(), document, &job, driver.get()));
    EXPECT_TRUE(shown);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_FALSE(workspace->RunPrintAndCutDialog864(nullptr));
}

// The head targets of the manual wizard's pages, for both mat orientations (design frame, before
// the mirror to the media).
TEST_F(AmCoZaDialogsTest, ManualPageTargets)
{
    ASSERT_TRUE(document->SetMatSize(12000, 24000));
    record.expected[kMarkTopLeft] = {100, 200};
    record.expected[kMarkTopRight] = {5100, 200};
    record.expected[kMarkBottomLeft] = {100, 4200};
    record.expected[kMarkBottomRight] = {5100, 4200};
    record.measured[kMarkTopLeft] = {110, 220};
    record.measured[kMarkTopRight] = {5120, 230};
    record.measured[kMarkBottomLeft] = {130, 4240};
    for (int32_t orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        document->SetOrientation(orientation, false);
        CZR_NuboAmCoZaPrint2CutDialog dialog(workspace.get(), document, nullptr, driver.get(), &record);
        double x = 0.0, y = 0.0;
        EXPECT_FALSE(dialog.PageTarget(0, x, y));
        // The first page stands off the far mat corner by the marks' spread.
        ASSERT_TRUE(dialog.PageTarget(1, x, y));
        const double matAcross = orientation == 1 ? 24.0 : 12.0;
        const double matAlong = orientation == 1 ? 12.0 : 24.0;
        if (orientation == 1) {
            EXPECT_DOUBLE_EQ(x, dialog.DocToDeviceX(96.0 * matAcross) - 5000);
            EXPECT_DOUBLE_EQ(y, dialog.DocToDeviceY(96.0 * matAlong) - 4000);
        } else {
            EXPECT_DOUBLE_EQ(x, dialog.DocToDeviceX(96.0 * matAcross) - 5000);
            EXPECT_DOUBLE_EQ(y, 4000);
        }
        const std::pair<double, double> later[3] = {
            orientation == 1 ? std::pair{5110.0, 220.0} : std::pair{130.0, 240.0},
            orientation == 1 ? std::pair{5120.0, 4230.0} : std::pair{5110.0, 220.0},
            orientation == 1 ? std::pair{5120.0, 4230.0} : std::pair{5110.0, 220.0},
        };
        for (int page = 2; page <= 4; ++page) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(dialog.PageTarget(page, x, y));
            EXPECT_DOUBLE_EQ(x, later[page - 2].first);
            EXPECT_DOUBLE_EQ(y, later[page - 2].second);
        }
    }
}

// Each recorded mark takes the laser offset off, mirrors to the media and lands in its slot; the
// mirror exchanges the axes for the turned mat, with the media width or length by the flag.
TEST_F(AmCoZaDialogsTest, RecordedMarksAndTheMirror)
{
    GetCalibrationOffset().calX = 5;
    GetCalibrationOffset().calY = 7;
    struct Slot {
        void (CZR_NuboHpglPrint2CutDialog::*record)(int32_t, int32_t);
        int turned, plain;
    };
    const Slot slots[] = {
        {&CZR_NuboHpglPrint2CutDialog::RecordMark1, kMarkTopLeft, kMarkBottomLeft},
        {&CZR_NuboHpglPrint2CutDialog::RecordMark2, kMarkTopRight, kMarkTopLeft},
        {&CZR_NuboHpglPrint2CutDialog::RecordMark3, kMarkBottomLeft, kMarkBottomRight},
        {&CZR_NuboHpglPrint2CutDialog::RecordMark4, kMarkBottomRight, kMarkTopRight},
    };
    for (int32_t orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        document->SetOrientation(orientation, false);
        CZR_NuboAmCoZaPrint2CutDialog dialog(workspace.get(), document, nullptr, driver.get(), &record);
        dialog.SetMatSizeOfJob(12.0, 24.0);
        // The mirror itself.
        double x = 0.0, y = 0.0;
        dialog.MapPoint(1000, 2000, x, y, true);
        if (orientation == 1) {
            EXPECT_DOUBLE_EQ(x, dialog.DocToDeviceY(96.0 * 24.0) - 2000);
            EXPECT_DOUBLE_EQ(y, dialog.DocToDeviceX(96.0 * 12.0) - 1000);
        } else {
            EXPECT_DOUBLE_EQ(x, dialog.DocToDeviceX(96.0 * 12.0) - 1000);
            EXPECT_DOUBLE_EQ(y, 2000);
        }
        dialog.MapPoint(1000, 2000, x, y, false);
        if (orientation == 1) {
            EXPECT_DOUBLE_EQ(x, dialog.DocToDeviceY(96.0 * 12.0) - 2000);
            EXPECT_DOUBLE_EQ(y, dialog.DocToDeviceX(96.0 * 24.0) - 1000);
        } else {
            EXPECT_DOUBLE_EQ(x, dialog.DocToDeviceY(96.0 * 12.0) - 1000);
            EXPECT_DOUBLE_EQ(y, 2000);
        }
        for (const Slot& slot : slots) {
            record = PrintCutMarkRecord{};
            (dialog.*slot.record)(1005, 2007);
            const int corner = orientation == 1 ? slot.turned : slot.plain;
            double ex = 0.0, ey = 0.0;
            dialog.MapPoint(1000, 2000, ex, ey, true);
            EXPECT_TRUE(record.measuredMask & (1u << corner)) << corner;
            if (slot.record != &CZR_NuboHpglPrint2CutDialog::RecordMark4) {
                EXPECT_DOUBLE_EQ(record.measured[corner].x, ex);
                EXPECT_DOUBLE_EQ(record.measured[corner].y, ey);
            }
        }
    }
}

// Three measured marks complete the fourth as an affine map of the expected marks does: the
// corner matches scikit-image's AffineTransform estimated from the three pairs within one unit,
// and a measured corner is never replaced.
TEST_F(AmCoZaDialogsTest, CompletedCornerAgreesWithAnAffineMap)
{
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (RunProgram({candidate, "-c", "import skimage.transform"}) == 0) {
            python = candidate;
            break;
        }
    if (python.empty())
        GTEST_SKIP() << "python3-skimage is not installed";
    document->SetOrientation(0, false);
    CZR_NuboRegMarks* marks = dynamic_cast<CZR_NuboRegMarks*>(amcoza->GetRegMarks());
    ASSERT_NE(marks, nullptr);
    marks->layout = kRegLayoutThreeTop;
    CZR_NuboAmCoZaPrint2CutDialog dialog(workspace.get(), document, nullptr, driver.get(), &record);
    dialog.SetMatSizeOfJob(12.0, 24.0);
    record.expected[kMarkTopLeft] = {1000, 1000};
    record.expected[kMarkTopRight] = {9000, 1000};
    record.expected[kMarkBottomLeft] = {1000, 15000};
    record.expected[kMarkBottomRight] = {9000, 15000};
    // The marks the steps measure for this layout (top-left, bottom-right, then top-right, which
    // completes the bottom-left), given as head positions: the design-frame value mirrored back.
    const PointD measured[3] = {{1013, 1021}, {8961, 15122}, {9044, 1090}};
    void (CZR_NuboHpglPrint2CutDialog::*steps[3])(int32_t, int32_t) = {&CZR_NuboHpglPrint2CutDialog::RecordMark2,
                                                                        &CZR_NuboHpglPrint2CutDialog::RecordMark3,
                                                                        &CZR_NuboHpglPrint2CutDialog::RecordMark4};
    for (int i = 0; i < 3; ++i) {
        double hx = 0.0, hy = 0.0;
        dialog.MapPoint(measured[i].x, measured[i].y, hx, hy, true);
        (dialog.*steps[i])(static_cast<int32_t>(hx), static_cast<int32_t>(hy));
    }
    EXPECT_EQ(record.measured[kMarkTopLeft].x, 1013);
    EXPECT_EQ(record.measured[kMarkBottomRight].y, 15122);
    EXPECT_EQ(record.measured[kMarkTopRight].x, 9044);
    const PointD completed = record.measured[kMarkBottomLeft];

    const std::filesystem::path script = TestFolder() / "affine.py";
    std::ostringstream text;
    text.precision(17);
    text << "import sys, numpy\n"
            "from skimage.transform import AffineTransform\n"
            "t = AffineTransform()\n"
            "t.estimate(numpy.array([[1000, 1000], [9000, 1000], [9000, 15000]], dtype=float),\n"
            "           numpy.array([[1013, 1021], [9044, 1090], [8961, 15122]], dtype=float))\n"
            "x, y = t(numpy.array([[1000.0, 15000.0]]))[0]\n"
            "open(sys.argv[1], 'w').write('%r %r' % (x, y))\n";
    WriteFileText(script, text.str());
    const std::filesystem::path result = script.parent_path() / "affine.txt";
    ASSERT_EQ(RunProgram({python, script.string(), result.string()}), 0);
    std::istringstream reference(ReadFileText(result));
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(reference >> x >> y);
    EXPECT_NEAR(completed.x, x, 1.0);
    EXPECT_NEAR(completed.y, y, 1.0);
    // The mark set took the three measured corners and this layout's third.
    EXPECT_EQ(marks->measured[kMarkTopLeft].x, 1013);
    EXPECT_EQ(marks->measured[kMarkTopRight].x, 9044);
    EXPECT_EQ(marks->measured[kMarkBottomRight].x, 8961);
}

// On a page that keeps its own position for each of the four marks, the third mark hands all four
// measured marks to the mark set; the fourth then changes only the record.
TEST_F(AmCoZaDialogsTest, CornerPageHandsAllMarksOverAtTheThird)
{
    document->SetOrientation(0, false);
    document->GetCurrentPage()->SetRegistrationMode(kRegistrationCorners);
    CZR_NuboRegMarks* marks = dynamic_cast<CZR_NuboRegMarks*>(amcoza->GetRegMarks());
    ASSERT_NE(marks, nullptr);
    CZR_NuboAmCoZaPrint2CutDialog dialog(workspace.get(), document, nullptr, driver.get(), &record);
    dialog.SetMatSizeOfJob(12.0, 24.0);
    for (int corner = 0; corner < 4; ++corner) {
        record.measured[corner] = {100.0 + corner, 200.0 + corner};
        marks->measured[corner] = {};
    }
    double hx = 0.0, hy = 0.0;
    dialog.MapPoint(700, 800, hx, hy, true);
    dialog.RecordMark3(static_cast<int32_t>(hx), static_cast<int32_t>(hy));
    EXPECT_EQ(record.measured[kMarkBottomRight].x, 700);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(marks->measured[corner].x, record.measured[corner].x) << corner;
        EXPECT_EQ(marks->measured[corner].y, record.measured[corner].y) << corner;
    }
    dialog.MapPoint(900, 950, hx, hy, true);
    dialog.RecordMark4(static_cast<int32_t>(hx), static_cast<int32_t>(hy));
    EXPECT_EQ(record.measured[kMarkTopRight].x, 900);
    EXPECT_EQ(marks->measured[kMarkTopRight].x, 101) << "the mark set keeps what the third mark handed over";
    document->GetCurrentPage()->SetRegistrationMode(0);
}

// ---- The Black Cat family's offsets ---------------------------------------------------------------

// Offsets (5, 7): the single-page dialog turns the jog position (100, 100) into (95, 107).
TEST_F(AmCoZaDialogsTest, BlackCatPointerToBlade)
{
    GetCalibrationOffset().calX = 5;
    GetCalibrationOffset().calY = 7;
    CZR_NuboBlackCatPrint2CutSpDialog dialog(workspace.get(), document, nullptr, driver.get(), &record);
    double x = 0.0, y = 0.0;
    dialog.PointerToBlade(100, 100, x, y);
    EXPECT_DOUBLE_EQ(x, 95);
    EXPECT_DOUBLE_EQ(y, 107);
}

// A laser left of and below the blade gives the same positive offsets as one right of and above
// it; the AM.CO.ZA calibration keeps the sign.
TEST_F(AmCoZaDialogsTest, CalibrationOffsetRules)
{
    CZR_NuboCutter* blackCat = Brand(kBlackCat);
    ASSERT_NE(blackCat, nullptr);
    std::unique_ptr<CZR_NuboDevice> blackCatDriver(blackCat->CreateDevice());
    ASSERT_NE(blackCatDriver, nullptr);
    struct Probe {
        static void Place(CZR_NuboDevice& device, int32_t x, int32_t y)
        {
            device.lastX = x;
            device.lastY = y;
        }
    };
    // The laser step begins with the head at (1000, 1000); the origin is shifted by (10, 20).
    const std::pair<int32_t, int32_t> ends[] = {{1000 + 10 + 40, 1000 + 20 + 30}, {1000 + 10 - 40, 1000 + 20 - 30}};
    for (const auto& [x, y] : ends) {
        SCOPED_TRACE(x);
        for (CZR_NuboDevice* device : {driver.get(), blackCatDriver.get()}) {
            device->originX = 10;
            device->originY = 20;
        }
        // Black Cat: absolute values.
        {
            class Calibrate : public CZR_NuboBlackCatCalibrateDialog {
            public:
                using CZR_NuboBlackCatCalibrateDialog::CZR_NuboBlackCatCalibrateDialog;
                void Start(int32_t sx, int32_t sy)
                {
                    laserStartX = sx;
                    laserStartY = sy;
                }
            } dialog(workspace.get(), blackCatDriver.get());
            dialog.Start(1000, 1000);
            Probe::Place(*blackCatDriver, x, y);
            dialog.ComputePointerOffset();
            EXPECT_EQ(blackCat->GetCurrentSettings()->laser_offsetx, 40);
            EXPECT_EQ(blackCat->GetCurrentSettings()->laser_offsety, 30);
            EXPECT_EQ(GetCalibrationOffset().calX.load(), 40);
            EXPECT_EQ(GetCalibrationOffset().calY.load(), 30);
        }
        // AM.CO.ZA: head less origin less the remembered position, sign kept.
        {
            class Calibrate : public CZR_NuboAmCoZaCalibrateDialog {
            public:
                using CZR_NuboAmCoZaCalibrateDialog::CZR_NuboAmCoZaCalibrateDialog;
                void Start(int32_t sx, int32_t sy)
                {
                    laserStartX = sx;
                    laserStartY = sy;
                }
            } dialog(workspace.get(), driver.get());
            dialog.Start(1000, 1000);
            Probe::Place(*driver, x, y);
            dialog.ComputePointerOffset();
            EXPECT_EQ(amcoza->GetCurrentSettings()->laser_offsetx, x - 10 - 1000);
            EXPECT_EQ(amcoza->GetCurrentSettings()->laser_offsety, y - 20 - 1000);
        }
    }
}

// ---- An AM.CO.ZA cutter on a pseudo-terminal -----------------------------------------------------------

// Laser Calibration Setup through the main window: the session opens with the begin string, the
// cross is cut where the blade was jogged, the head goes back there without the laser offset, six
// virtual seconds send nothing (the AM.CO.ZA keep-alive is silent), and the stored offset is the
// head position less the origin less the position the laser step began at.
TEST_F(AmCoZaDialogsTest, CalibrationOnASerialLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    CZR_NuboCutterSettings* model = amcoza->GetCurrentSettings();
    model->command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    model->connection_type = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    model->laser_offsetx = model->laser_offsety = 0;
    MakeActive(amcoza);
    std::string quiet;
    bool timerOn = false;
    int32_t laserStartX = -1, laserStartY = -1;
    headless->ScriptDialog(CZR_NuboHpglCalibrateDialog::kTemplateId, [&](HWND d) {
        auto* dialog = dynamic_cast<CZR_NuboAmCoZaCalibrateDialog*>(CZR_Dialog::FromWindow(d));
        ASSERT_NE(dialog, nullptr);
        auto* head = dynamic_cast<CZR_NuboDeviceHpgl*>(dialog->GetDevice());
        ASSERT_NE(head, nullptr);
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        // The blade jogged to a free spot, then the cross.
        head->PenUp(2000, 3000);
        head->Flush();
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        laserStartX = dialog->GetLaserStartX();
        laserStartY = dialog->GetLaserStartY();
        timerOn = dialog->IsPollTimerStarted();
        const size_t before = cutter.WaitQuiet().size();
        for (int second = 0; second < 6; second += 2) {
            headless->AdvanceClock(2000);
            PumpMessagesUntilIdle();
        }
        quiet = cutter.WaitQuiet().substr(before);
        // The laser jogged onto the cross.
        head->PenUp(2000 + 40, 3000 - 30);
        head->Flush();
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
    });
    workspace->CalibrateLaser();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    const std::string bytes = cutter.WaitQuiet();
    const size_t start = bytes.find("IN;PA;SP1;");
    ASSERT_NE(start, std::string::npos) << bytes;
    const std::vector<PenPoint> moves = DecodePenMoves(bytes.substr(start));
    EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const PenPoint& p) { return p.down; }), 2) << bytes;
    // After the cross the head comes back to where it was cut, before the laser is jogged.
    const size_t cross = bytes.rfind("PD");
    ASSERT_NE(cross, std::string::npos);
    EXPECT_NE(bytes.find("PU2000,3000;", cross), std::string::npos) << bytes;
    EXPECT_TRUE(timerOn);
    EXPECT_EQ(laserStartX, 2000);
    EXPECT_EQ(laserStartY, 3000);
    EXPECT_TRUE(quiet.empty()) << quiet;
    EXPECT_EQ(model->laser_offsetx, 40);
    EXPECT_EQ(model->laser_offsety, -30);
    EXPECT_EQ(GetCalibrationOffset().calX.load(), 40);
    EXPECT_TRUE(workspace->reports.empty());
}

// A Black Cat cutter behind an FTDI serial adapter of a stand-in device tree, the adapter's tty
// the pseudo-terminal: once the calibration's session is open, six virtual seconds send three
// keep-alives, each with its ";".
TEST_F(AmCoZaDialogsTest, BlackCatKeepAliveOnASerialLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    const std::filesystem::path sys = home / "sys", dev = home / "dev";
    const std::filesystem::path adapter = sys / "bus" / "usb" / "devices" / "1-1";
    std::filesystem::create_directories(adapter / "1-1:1.0" / "tty" / "ttyUSB0");
    std::filesystem::create_directories(sys / "class" / "tty");
    std::filesystem::create_directories(dev);
    WriteFileText(adapter / "idVendor", "0403\n");
    WriteFileText(adapter / "idProduct", "6001\n");
    WriteFileText(adapter / "product", "FT232R USB UART\n");
    WriteFileText(adapter / "busnum", "1\n");
    WriteFileText(adapter / "devnum", "2\n");
    WriteFileText(adapter / "1-1:1.0" / "bInterfaceNumber", "00\n");
    WriteFileText(adapter / "1-1:1.0" / "bInterfaceClass", "ff\n");
    WriteFileText(adapter / "1-1:1.0" / "uevent", "DRIVER=ftdi_sio\n");
    WriteFileText(adapter / "1-1:1.0" / "tty" / "ttyUSB0" / "uevent", "DEVNAME=ttyUSB0\n");
    std::filesystem::create_symlink(pty.SlavePath(), dev / "ttyUSB0");
    ScopedDeviceTree tree(sys.string(), dev.string());

    CZR_NuboCutter* blackCat = Brand(kBlackCat);
    ASSERT_NE(blackCat, nullptr);
    CZR_NuboCutterSettings* model = blackCat->GetCurrentSettings();
    model->connection_type = kConnectionUsb;
    model->laser_offsetx = model->laser_offsety = 0;
    MakeActive(blackCat);
    std::string during;
    bool opened = false;
    headless->ScriptDialog(CZR_NuboHpglCalibrateDialog::kTemplateId, [&](HWND d) {
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        auto* dialog = dynamic_cast<CZR_NuboHpglCalibrateDialog*>(CZR_Dialog::FromWindow(d));
        opened = dialog && dialog->GetStep() == CZR_NuboHpglCalibrateDialog::kStepBlade;
        const size_t before = cutter.WaitQuiet().size();
        for (int second = 0; second < 6; second += 2) {
            headless->AdvanceClock(2000);
            PumpMessagesUntilIdle();
        }
        during = cutter.WaitQuiet().substr(before);
        Click(d, IDCANCEL);
    });
    workspace->CalibrateLaser();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(opened) << "the cutter was not reached";
    EXPECT_EQ(std::count(during.begin(), during.end(), ';'), 3) << during;
}

} // namespace unity_AmCoZaDialogsTest
