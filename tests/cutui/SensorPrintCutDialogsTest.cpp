// The automatic print-and-cut dialogs on a recording driver (end rules by ScanMode, jog step and
// AutoScanFlags; auto start; a cancelled wait; Tavix, Pazzles, and the Graphtec search on its
// thread while the user-interface thread keeps serving messages), and the Janome, KNK Zing Orbit
// and Silver Bullet variants.

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboBrandVariantDialogs.h"
#include "cutui/controllers/NuboHpglAutoPrint2CutDialog.h"
#include "cutui/controllers/NuboHpglAutoScanProgressDialog.h"
#include "cutui/controllers/NuboProgressScanMarksDialog.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "devices/drivers/NuboDeviceKnk.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace unity_SensorPrintCutDialogsTest {

using namespace cuttest;

namespace {

class SensorModel : public CZR_NuboCutterSettings {
public:
    explicit SensorModel(CZR_NuboCutter* owner) : CZR_NuboCutterSettings(owner, u"SensorTest"), marks(owner)
    {
        ResetDefaults(kResetAll);
    }
    CZR_NuboRegMarksBase* GetRegMarks() override { return &marks; }
    int32_t GetRegMarksMode() override { return 2; }

    CZR_NuboRegMarks marks;
};

class SensorBrand : public CZR_NuboCutter {
public:
    explicit SensorBrand(int number) : model(this)
    {
        kind = number;
        brand_name.Assign(u"Sensorbrand");
        brand_key.Assign(u"sensorbrand");
        AddModel(&model);
    }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }

    SensorModel model;
};

// Records the session, the mark search and its read-back.
class SensorDriver : public CZR_NuboDeviceHpgl {
public:
    bool Connect(CZR_NuboDocument*, CZR_NuboProgress*) override
    {
        ++opens;
        status = kStatusOk;
        return true;
    }
    bool Close() override
    {
        ++closes;
        return true;
    }
    void BeginCommands() override { ++begins; }
    void EndCommands(int32_t flags) override { ends.push_back(flags); }
    bool ReadRegMarks(CZR_NuboRegMarksBase*) override
    {
        ++searches;
        return search ? search() : true;
    }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return readWorks; }
    bool ResetDevice() override { return ++resets > 0; }
    bool DrawCalibrationCross() override { return true; }
    void MoveHead(int32_t x, int32_t y) override { rawMoves.push_back({x, y}); }
    void Clear()
    {
        search = nullptr;
        readWorks = true;
        opens = closes = begins = searches = resets = 0;
        ends.clear();
    }

    std::function<bool()> search;
    bool readWorks = true;
    int opens = 0, closes = 0, begins = 0, searches = 0, resets = 0;
    std::vector<int32_t> ends;
    std::vector<std::pair<int32_t, int32_t>> rawMoves;
};

class SensorPrintCutDialogsTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        driver.cutter = &brand;
        AddShape(MakeRect(96, 96, 288, 192));
        CZR_NuboOutputOptions options;
        job.CollectPageObjects(Document(), Document()->GetCurrentPage(), options);
        GetCalibrationOffset().calX = 0;
        GetCalibrationOffset().calY = 0;
    }
    void TearDown() override
    {
        ResetCutCorrection();
        CutFlowTest::TearDown();
    }
    CZR_NuboDocument* Document() { return workspace->GetDocument(); }

    SensorBrand brand{3};
    SensorDriver driver;
    CZR_NuboCutJob job;
    PrintCutMarkRecord record;
};

constexpr int kNext = CZR_NuboHpglAutoPrint2CutDialog::kNextItem;
constexpr int kWaitTemplate = CZR_NuboProgressScanMarksDialog::kTemplateId;

// Where the common dialog ends, by the mark set's scan values and the model's scan flags. Each
// case presses "Next" until the dialog has ended; the waiting dialog answers OK.
TEST_F(SensorPrintCutDialogsTest, EndRules)
{
    struct Case {
        const char* name;
        int32_t scanMode;
        bool withJog;
        int32_t flags;
        bool waits; // the waiting dialog is shown
        int presses;
        int result;
        int opens, closes, searches;
        std::vector<int32_t> ends;
        size_t passes;
    };
    const Case cases[] = {
        // Next on the introduction already finishes; the connection never opened.
        {"mode 1", 1, true, 0, false, 1, 1, 0, 1, 0, {}, 1},
        // Next on the scan step finishes without a search; the session stays for the cut.
        {"mode 2 with jog", 2, true, 0, false, 2, 1, 1, 1, 0, {}, 1},
        // Without the jog step the dialog starts at the scan step and never touches the cutter.
        {"mode 2 without jog", 2, false, 0, false, 1, 1, 0, 0, 0, {}, 1},
        // No waiting dialog: the pass is made at once.
        {"no wait", 0, true, 1, false, 2, 1, 1, 1, 1, {1}, 1},
        // Cut right after the scan: the connection stays open.
        {"cut at once", 0, true, 2, true, 2, 1, 1, 0, 1, {}, 1},
        // The done step, then "Cut".
        {"done step", 0, true, 0, true, 3, 1, 1, 1, 1, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Clear();
        job.ClearPasses();
        brand.model.marks.ScanMode = c.scanMode;
        brand.model.marks.ScanStepWithJog = c.withJog;
        brand.model.AutoScanFlags = c.flags;
        CZR_NuboHpglAutoPrint2CutDialog dialog(workspace.get(), Document(), &job, &driver, &record);
        if (c.waits)
            headless->ScriptDialog(kWaitTemplate, [](HWND d) { Click(d, CZR_NuboProgressScanMarksDialog::kOkItem); });
        std::vector<int> steps;
        headless->ScriptDialog(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, [&](HWND d) {
            for (int press = 0; press < c.presses && IsWindow(d) && !dialog.HasEnded(); ++press) {
                steps.push_back(dialog.GetStep());
                Click(d, kNext);
            }
            if (!dialog.HasEnded())
                Click(d, 2);
        });
        EXPECT_EQ(dialog.RunModal(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, nullptr), c.result);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(driver.opens, c.opens);
        EXPECT_EQ(driver.closes, c.closes);
        EXPECT_EQ(driver.searches, c.searches);
        EXPECT_EQ(driver.ends, c.ends);
        EXPECT_EQ(job.passes.size(), c.passes);
    }
}

// A model with auto start leaves the introduction as the dialog opens; a cancelled wait resets
// the cutter, ends the session with flag 0 and keeps the scan step; a failed read-back says so
// and keeps the scan step too.
TEST_F(SensorPrintCutDialogsTest, AutoStartCancelledWaitAndFailedRead)
{
    brand.model.auto_scan_regmarks = 2;
    brand.model.AutoScanFlags = 0;
    brand.model.marks.ScanMode = 0;
    brand.model.marks.ScanStepWithJog = true;
    driver.readWorks = false;
    CZR_NuboHpglAutoPrint2CutDialog dialog(workspace.get(), Document(), &job, &driver, &record);
    int firstStep = -1, afterCancel = -1, afterFailure = -1;
    headless->ScriptDialog(kWaitTemplate, [](HWND d) { Click(d, CZR_NuboProgressScanMarksDialog::kCancelItem); });
    headless->ScriptDialog(kWaitTemplate, [](HWND d) { Click(d, CZR_NuboProgressScanMarksDialog::kOkItem); });
    headless->ScriptMessageBox(IDOK, u"Scan Failure. Registration Marks could not be detected.");
    headless->ScriptDialog(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, [&](HWND d) {
        firstStep = dialog.GetStep();
        Click(d, kNext);
        afterCancel = dialog.GetStep();
        Click(d, kNext);
        afterFailure = dialog.GetStep();
        Click(d, 2);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, nullptr), 2);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_FALSE(dialog.IsAutoStart());
    EXPECT_EQ(firstStep, CZR_NuboHpglAutoPrint2CutDialog::kStepScan);
    EXPECT_EQ(afterCancel, CZR_NuboHpglAutoPrint2CutDialog::kStepScan);
    EXPECT_EQ(afterFailure, CZR_NuboHpglAutoPrint2CutDialog::kStepScan);
    EXPECT_EQ(driver.resets, 1);
    // Begun on the scan step, ended with 0 by the cancelled wait, begun again, ended by Cancel.
    EXPECT_EQ(driver.begins, 2);
    EXPECT_EQ(driver.ends, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(driver.closes, 1);
    EXPECT_FALSE(brand.model.marks.show);
}

// Tavix searches without waiting and ends with 1451 leaving the session and connection open;
// Pazzles reads the values and ends with 1451 without ever opening the connection.
TEST_F(SensorPrintCutDialogsTest, TavixAndPazzlesEndWith1451)
{
    brand.model.marks.ScanMode = 0;
    brand.model.marks.ScanStepWithJog = true;
    {
        CZR_NuboTavixAutoPrint2CutDialog tavix(workspace.get(), Document(), &job, &driver, &record);
        headless->ScriptDialog(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, [&](HWND d) {
            Click(d, kNext);
            Click(d, kNext);
        });
        EXPECT_EQ(tavix.RunModal(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, nullptr), 1451);
        EXPECT_EQ(driver.searches, 1);
        EXPECT_TRUE(driver.ends.empty());
        EXPECT_EQ(driver.closes, 0);
    }
    driver.Clear();
    job.ClearPasses();
    for (int button : {kNext, 2}) {
        SCOPED_TRACE(button);
        CZR_NuboPazzlesAutoPrint2CutDialog pazzles(workspace.get(), Document(), &job, &driver, &record);
        std::u16string caption;
        headless->ScriptDialog(CZR_NuboPazzlesAutoPrint2CutDialog::kTemplateId, [&](HWND d) {
            char16_t text[64] = {};
            GetDlgItemTextW(d, kNext, text, 64);
            caption = text;
            Click(d, button);
        });
        EXPECT_EQ(pazzles.RunModal(CZR_NuboPazzlesAutoPrint2CutDialog::kTemplateId, nullptr),
                  button == kNext ? 1451 : 2);
        EXPECT_EQ(caption, u"Start Scan");
    }
    EXPECT_EQ(driver.opens, 0);
    EXPECT_EQ(driver.closes, 0);
    EXPECT_EQ(driver.searches, 0);
    EXPECT_EQ(job.passes.size(), 1u);
}

// A message posted while the Graphtec cutter searches is handled before the search ends: the
// user-interface thread serves its messages during the scan and joins the search afterwards.
std::atomic<bool> g_probeHandled{false};
constexpr UINT kProbeMessage = WM_APP + 17;

LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage) {
        g_probeHandled = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SensorPrintCutDialogsTest, GraphtecScanKeepsTheMessagesFlowing)
{
    WNDCLASSEXW probeClass{};
    probeClass.lpfnWndProc = ProbeProc;
    probeClass.lpszClassName = u"SENSORPROBEWND";
    RegisterClassExW(&probeClass);
    HWND probe = CreateWindowExW(0, u"SENSORPROBEWND", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(probe);
    g_probeHandled = false;
    std::thread::id searchThread;
    // The search lasts until the probe was handled (at most a few seconds: then it fails).
    driver.search = [&] {
        searchThread = std::this_thread::get_id();
        PostMessageW(probe, kProbeMessage, 0, 0);
        for (int wait = 0; wait < 500 && !g_probeHandled; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return g_probeHandled.load();
    };
    brand.model.marks.ScanMode = 0;
    CZR_NuboGraphtecAutoPrint2CutDialog dialog(workspace.get(), Document(), &job, &driver, &record);
    headless->ScriptDialog(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, [&](HWND d) {
        Click(d, kNext);
        Click(d, kNext);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboHpglAutoPrint2CutDialog::kTemplateId, nullptr), 1);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(g_probeHandled);
    EXPECT_TRUE(dialog.ScanSucceeded());
    EXPECT_NE(searchThread, std::this_thread::get_id());
    EXPECT_EQ(job.passes.size(), 1u);
    DestroyWindow(probe);
}

// Print-2-Cut of the main window opens each brand's dialog from its template: Pazzles 860,
// Graphtec 864, Silhouette 556 (whose cutter is not connected: the Silhouette's not-found dialog).
TEST_F(SensorPrintCutDialogsTest, MainWindowOpensEachBrandsDialog)
{
    struct Case {
        int brand;
        unsigned templateId;
        bool notFound;
    };
    for (const Case& c : {Case{37, 860, false}, Case{18, 864, false}, Case{54, 556, true}}) {
        SCOPED_TRACE(c.brand);
        CZR_NuboCutter* cutter = Brand(c.brand);
        ASSERT_TRUE(cutter);
        MakeActive(cutter);
        bool shown = false;
        if (c.notFound)
            headless->ScriptDialog(449, [](HWND d) { Click(d, 1); });
        headless->ScriptDialog(c.templateId, [&](HWND d) {
            shown = true;
            Click(d, 2);
        });
        workspace->PrintAndCut();
        EXPECT_TRUE(shown);
        EXPECT_EQ(headless->PendingScripts(), 0u);
    }
}

// ---- Variants -----------------------------------------------------------------------------------

// Janome: a turned page swaps x and y; an upright one mirrors x about the mat width.
TEST_F(SensorPrintCutDialogsTest, JanomeSwapsTheAxesOfATurnedPage)
{
    CZR_NuboJanomePrint2CutDialog dialog(workspace.get(), Document(), &job, &driver, &record);
    dialog.SetMatSizeOfJob(12.0, 12.0);
    struct Case {
        int32_t orientation;
        double x, y, outX, outY;
    };
    for (const Case& c : {Case{1, 300.0, 700.0, 700.0, 300.0}, Case{0, 300.0, 700.0, 12.0 * 1016 - 300.0, 700.0}}) {
        SCOPED_TRACE(c.orientation);
        Document()->SetOrientation(c.orientation, false);
        double x = 0.0, y = 0.0;
        dialog.MapPoint(c.x, c.y, x, y, true);
        EXPECT_DOUBLE_EQ(x, c.outX);
        EXPECT_DOUBLE_EQ(y, c.outY);
    }
    Document()->SetOrientation(0, false);
}

// Janome calibration run twice in one dialog: the offset is the last laser correction alone, and
// the blade returns by the sum of both cross positions.
TEST_F(SensorPrintCutDialogsTest, JanomeCalibrationReturnsByTheCrossSums)
{
    CZR_NuboJanomeCalibrateDialog dialog(workspace.get(), &driver);
    constexpr int next = CZR_NuboHpglCalibrateDialog::kNextItem;
    headless->ScriptDialog(CZR_NuboHpglCalibrateDialog::kTemplateId, [&](HWND d) {
        Click(d, next);
        driver.lastX = 100;
        driver.lastY = 200;
        Click(d, next);
        Click(d, CZR_NuboHpglCalibrateDialog::kPreviousItem);
        driver.lastX = 300;
        driver.lastY = 50;
        Click(d, next);
        driver.lastX = 310;
        driver.lastY = 45;
        Click(d, next);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboHpglCalibrateDialog::kTemplateId, nullptr), 1);
    EXPECT_EQ(GetCalibrationOffset().calX.load(), 10);
    EXPECT_EQ(GetCalibrationOffset().calY.load(), -5);
    EXPECT_EQ(brand.model.laser_offsetx, 10);
    EXPECT_EQ(brand.model.laser_offsety, -5);
    ASSERT_FALSE(driver.rawMoves.empty());
    EXPECT_EQ(driver.rawMoves.back(), (std::pair<int32_t, int32_t>{-400, -250}));
    // Each cross ends its session with 0, and so does the end.
    EXPECT_EQ(driver.ends, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(driver.closes, 1);
}

// The Silver Bullet models differ only in the sign of the x pointer offset.
TEST_F(SensorPrintCutDialogsTest, SilverBulletModelsDifferInTheSignOfX)
{
    GetCalibrationOffset().calX = 40;
    GetCalibrationOffset().calY = 25;
    CZR_NuboSilverBulletPrint2CutSpDialog dialog(workspace.get(), Document(), &job, &driver, &record);
    double blade[2][2] = {};
    for (int model : {0, 1}) {
        brand.current_model = model;
        dialog.PointerToBlade(1000.0, 2000.0, blade[model][0], blade[model][1]);
    }
    brand.current_model = 0;
    EXPECT_DOUBLE_EQ(blade[0][1], blade[1][1]);
    EXPECT_DOUBLE_EQ(blade[0][0] + blade[1][0], 2000.0);
    EXPECT_DOUBLE_EQ(std::abs(blade[0][0] - blade[1][0]), 80.0);
}

// A KNK Zing Orbit whose laser offset reply is "RCMD=20,12,34;".
class OrbitDriver : public CZR_NuboDeviceKnkOrbit {
public:
    bool Connect(CZR_NuboDocument*, CZR_NuboProgress*) override
    {
        ++opens;
        return true;
    }
    void BeginCommands() override { ++begins; }
    void EndCommands(int32_t) override {}
    bool Close() override { return true; }
    bool DrawCalibrationCross() override { return ++crosses > 0; }
    bool ReadLaserOffset(int32_t& horizontal, int32_t& vertical) override
    {
        ++reads;
        // The reply as the cutter sends it, parsed as the driver does.
        const std::string reply = "RCMD=20,12,34;";
        const size_t at = reply.find("RCMD=20,");
        vertical = std::stoi(reply.substr(at + 8));
        horizontal = std::stoi(reply.substr(reply.find(',', at + 8) + 1));
        return true;
    }
    void SendCommandText(const std::string& text) override { sent.push_back(text); }

    int opens = 0, begins = 0, reads = 0, crosses = 0;
    std::vector<std::string> sent;
};

// The KNK Zing Orbit calibration cuts its cross, zeroes the program's pointer offset and reads the
// cutter's laser offset back, keeping it as the factory copy and marking it not written.
TEST_F(SensorPrintCutDialogsTest, KnkOrbitCalibrationReadsTheCuttersOffset)
{
    CZR_NuboCutter* orbitBrand = Brand(30);
    ASSERT_TRUE(orbitBrand);
    auto* model = dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(orbitBrand->GetCurrentSettings());
    ASSERT_TRUE(model);
    model->zo_cal = true;
    model->laser_offsetx = 9;
    OrbitDriver orbit;
    orbit.cutter = orbitBrand;
    CZR_NuboKnkOrbitCalibrateDialog dialog(workspace.get(), &orbit);
    std::u16string page;
    headless->ScriptDialog(CZR_NuboHpglCalibrateDialog::kTemplateId, [&](HWND d) {
        for (int press = 0; press < 2; ++press)
            Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        page = dialog.GetHintPageName();
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboHpglCalibrateDialog::kTemplateId, nullptr), 1);
    EXPECT_EQ(page, u"movelaser_knkorbit");
    EXPECT_EQ(orbit.crosses, 1);
    EXPECT_EQ(orbit.reads, 1);
    EXPECT_EQ(model->laser_offsetx, 0);
    EXPECT_EQ(model->zo_calx, 34);
    EXPECT_EQ(model->zo_caly, 12);
    EXPECT_EQ(model->zo_calx_default, 34);
    EXPECT_EQ(model->zo_caly_default, 12);
    EXPECT_FALSE(model->zo_cal);
}

// The KNK Zing Orbit keeps its laser offset: "RCMD=20,12,34;" reads as 0.850 mm across and 0.300 mm
// down; three steps right and one left show 0.050 mm right; Save writes "CMD:21,12,34;" after
// "Apply" and "Set Defaults" are undone by the arrows.
TEST_F(SensorPrintCutDialogsTest, KnkOrbitValuesEditor)
{
    CZR_NuboCutter* orbitBrand = Brand(30);
    ASSERT_TRUE(orbitBrand);
    OrbitDriver orbit;
    orbit.cutter = orbitBrand;
    auto* model = dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(orbitBrand->GetCurrentSettings());
    ASSERT_TRUE(model);
    model->laser_offsetx = 7;
    CZR_NuboKnkOrbitCalibrateEditDialog dialog(workspace.get(), orbitBrand, &orbit, Document());
    auto text = [](HWND d, int id) {
        char16_t buffer[64] = {};
        GetDlgItemTextW(d, id, buffer, 64);
        return std::u16string(buffer);
    };
    std::u16string current, right, left, afterApply;
    headless->ScriptDialog(CZR_NuboKnkOrbitCalibrateEditDialog::kTemplateId, [&](HWND d) {
        current = text(d, CZR_NuboKnkOrbitCalibrateEditDialog::kCurrentItem);
        for (int press = 0; press < 3; ++press)
            Click(d, CZR_NuboKnkOrbitCalibrateEditDialog::kRightItem);
        Click(d, CZR_NuboKnkOrbitCalibrateEditDialog::kLeftItem);
        right = text(d, CZR_NuboKnkOrbitCalibrateEditDialog::kRightText);
        left = text(d, CZR_NuboKnkOrbitCalibrateEditDialog::kLeftText);
        Click(d, CZR_NuboKnkOrbitCalibrateEditDialog::kApplyItem);
        afterApply = text(d, CZR_NuboKnkOrbitCalibrateEditDialog::kRightText);
        Click(d, CZR_NuboKnkOrbitCalibrateEditDialog::kLeftItem);
        Click(d, CZR_NuboKnkOrbitCalibrateEditDialog::kLeftItem);
        Click(d, 1);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboKnkOrbitCalibrateEditDialog::kTemplateId, nullptr), 1);
    EXPECT_EQ(current, u"0.850, 0.300 mm");
    EXPECT_EQ(right, u"0.050 mm");
    EXPECT_EQ(left, u"0.0 mm");
    EXPECT_EQ(afterApply, u"0.0 mm");
    EXPECT_EQ(orbit.opens, 1);
    EXPECT_EQ(orbit.begins, 1);
    EXPECT_EQ(orbit.reads, 1);
    EXPECT_EQ(orbit.sent, (std::vector<std::string>{"CMD:21,12,34;"}));
    EXPECT_EQ(model->zo_calx, 34);
    EXPECT_EQ(model->zo_caly, 12);
    EXPECT_TRUE(model->zo_cal);
    EXPECT_EQ(model->laser_offsetx, 0);
}

} // namespace

} // namespace unity_SensorPrintCutDialogsTest
