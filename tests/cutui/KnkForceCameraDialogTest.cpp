// The KNK Force camera wizards, headless, on the real driver over a scripted line with a local
// HTTP server as the camera: the capture's poll and picture, the camera correction, the steps of
// the four-mark, "3t" and "3b" pages and of the automatic wizard, and the firmware update dialog.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboHpglFirmwareUpdateDialog.h"
#include "cutui/controllers/NuboKnkForcePrint2CutDialog.h"
#include "devices/drivers/NuboDeviceKnkForce.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace unity_KnkForceCameraDialogTest {

using namespace cuttest;
namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const char* what)
{
    const std::regex pattern(what);
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                                             std::sregex_iterator()));
}

std::u16string ItemText(HWND dialog, int id)
{
    char16_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// "python3 -m http.server" serving a folder on a free port of 127.0.0.1.
class CameraServer {
public:
    explicit CameraServer(const fs::path& folder)
    {
        const fs::path log = folder / "server.log";
        m_pid = Spawn({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                       folder.string()},
                      log.string());
        const std::regex served("port ([0-9]+)");
        for (int wait = 0; m_pid > 0 && wait < 100 && port.empty(); ++wait) {
            std::smatch found;
            const std::string text = ReadFileText(log);
            if (std::regex_search(text, found, served))
                port = found[1];
            else
                WaitForFileSize(log, text.size() + 1, 100);
        }
    }
    ~CameraServer()
    {
        if (m_pid > 0)
            WaitFor(m_pid, 0);
    }
    CameraServer(const CameraServer&) = delete;
    CameraServer& operator=(const CameraServer&) = delete;

    std::string port;

private:
    pid_t m_pid = -1;
};

class KnkForceCameraTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        brand = Brand(29);
        ASSERT_TRUE(brand);
        model = brand->GetCurrentSettings();
        marks = dynamic_cast<CZR_NuboRegMarks*>(brand->GetRegMarks());
        ASSERT_TRUE(marks);
        driver = std::make_unique<CZR_NuboDeviceKnkForce>();
        driver->cutter = brand;
        driver->finder = &finder;
        transport = static_cast<ReplyingTransport*>(finder.Hold(std::make_unique<ReplyingTransport>()));
        Document()->SetOrientation(1, false);
    }
    void TearDown() override
    {
        driver->finder = nullptr;
        driver.reset();
        ResetCutCorrection();
        CutFlowTest::TearDown();
    }
    CZR_NuboDocument* Document() { return workspace->GetDocument(); }
    // The camera's address, or none (the picture can then not be fetched).
    void CameraAt(const std::string& address)
    {
        (void)model->ports[CZR_NuboCutterSettings::PORT_TCPIP].path.AssignUtf8(address.c_str());
    }

    HandFinder finder;
    ReplyingTransport* transport = nullptr;
    CZR_NuboCutter* brand = nullptr;
    CZR_NuboCutterSettings* model = nullptr;
    CZR_NuboRegMarks* marks = nullptr;
    std::unique_ptr<CZR_NuboDeviceKnkForce> driver;
};

} // namespace

// The picture comes once the progress reaches 100 (three reads here); without 100 the poll gives
// up after 31 reads and the view is reset to its white state with the cross-hair at (50, 50). A
// body that is no JPEG, a cut-off one and a picture wider than 4096 pixels reset it too. Only a shown picture corrects a confirmed mark, by
// (cross-hair - centre) / 1.5 x 20/7 device units.
TEST_F(KnkForceCameraTest, CaptureReadsProgressAndCorrectsByTheCrosshair)
{
    const fs::path folder = TestFolder() / "camera";
    fs::create_directories(folder);
    const fs::path made = folder / "made.jpg";
    if (RunProgram({"convert", "-size", "64x48", "xc:white", "-fill", "black", "-draw", "rectangle 40,30 63,47",
                    "-quality", "95", made.string()}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string jpeg = ReadFileText(made);
    const fs::path wide = folder / "wide.jpg";
    ASSERT_EQ(RunProgram({"convert", "-size", "4100x8", "xc:white", wide.string()}), 0);
    const std::string tooWide = ReadFileText(wide);
    CameraServer server(folder);
    ASSERT_FALSE(server.port.empty());
    CameraAt("127.0.0.1:" + server.port);

    struct Case {
        const char* name;
        std::deque<std::string> progress;
        std::string body;
        size_t reads;
        bool picture;
    };
    const Case cases[] = {
        {"100 at the third read", {"eye_progress=20;", "eye_progress=60.5;", "eye_progress=100;"}, jpeg, 3, true},
        {"never 100", {}, jpeg, 31, false},
        {"no JPEG", {"eye_progress=100;"}, "<html>no picture</html>", 1, false},
        {"too wide", {"eye_progress=100;"}, tooWide, 1, false},
        {"cut off", {"eye_progress=100;"}, jpeg.substr(0, jpeg.size() / 3), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(folder / "eye_capture.jpg", c.body);
        transport->bytes.clear();
        transport->chunks = c.progress;
        PrintCutMarkRecord record;
        CZR_NuboKnkForcePrint2CutDialog dialog(workspace.get(), Document(), nullptr, driver.get(), &record);
        bool captured = !c.picture;
        CZR_Point<double> cross;
        PointD stored, corrected, expected;
        bool hasPicture = false;
        headless->ScriptDialog(CZR_NuboKnkForcePrint2CutDialog::kTemplateId, [&](HWND d) {
            captured = dialog.CaptureCamera();
            hasPicture = dialog.GetCamera().HasPicture();
            dialog.OnCameraNudge(3, 1);
            dialog.OnCameraNudge(2, 1);
            cross = dialog.GetCamera().GetCrosshair();
            dialog.StoreTopLeft(1000, 2000);
            stored = record.measured[kMarkTopLeft];
            dialog.CorrectTopLeft();
            corrected = record.measured[kMarkTopLeft];
            const double w = 64 * 1.5, h = 48 * 1.5;
            expected = c.picture ? PointD{(cross.x - w / 2) / 1.5 * 20 / 7, (cross.y - h / 2) / 1.5 * 20 / 7}
                                 : PointD{0.0, 0.0};
            Click(d, 2);
        });
        EXPECT_EQ(dialog.RunModal(CZR_NuboKnkForcePrint2CutDialog::kTemplateId, nullptr), 2);
        EXPECT_EQ(captured, c.picture);
        EXPECT_EQ(hasPicture, c.picture);
        EXPECT_EQ(Count(transport->bytes, "eye_progress;"), c.reads);
        EXPECT_EQ(transport->bytes.find("eye_size=130;EYE;") != std::string::npos, true);
        if (!c.picture) {
            EXPECT_EQ(cross, (CZR_Point<double>{51.0, 49.0})); // (50, 50) nudged right and up
        EXPECT_NEAR(corrected.x - stored.x, expected.x, 1e-9);
        }
        EXPECT_NEAR(corrected.y - stored.y, expected.y, 1e-9);
        EXPECT_TRUE(dialog.IsConfirmed(kMarkTopLeft));
    }
}

// Next through each page kind (every capture fails here: no camera address, so no correction).
// Four marks: top left, top right, bottom right, bottom left, and the last confirmation ends with
// 1. "3b" skips the top-right steps and completes only the top-right corner, which no step
// measured. Prev from the bottom-right blade step goes to the top-right camera step. The automatic
// wizard measures only the bottom-right mark.
TEST_F(KnkForceCameraTest, StepsByPageKind)
{
    CameraAt("");
    const std::u16string TL = u"regmarkTL", TL2 = u"regmarkTL2", TR = u"regmarkTR", TR2 = u"regmarkTR2",
                         BL = u"regmarkBL", BR = u"regmarkBR", BR2 = u"regmarkBR2";
    struct Case {
        const char* name;
        bool automatic;
        int32_t layout;
        bool four;
        const char* actions; // n Next, p Prev
        std::vector<std::u16string> pages;
        int result;
        int captures;
        uint32_t measuredMask;
    };
    const Case cases[] = {
        {"four marks", false, kRegLayoutFour, true, "nnnnnnnn", {TL, TL2, TR, TR2, BR, BR2, BL}, 1, 3, 0b1111},
        {"3t", false, kRegLayoutThreeTop, false, "nnnnnnn", {TL, TL2, TR, TR2, BR, BR2}, 1, 3, 0b1011},
        {"3b", false, kRegLayoutThreeBottom, false, "nnnnnn", {TL, TL2, BL, BR, BR2}, 1, 2, 0b1101},
        {"3b back", false, kRegLayoutThreeBottom, false, "nnnnp", {TL, TL2, BL, BR, TR2}, 2, 2, 0b0101},
        {"automatic", true, kRegLayoutThreeTopAlt, false, "nnn", {BR, BR2}, 1, 1, 0b1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marks->layout = c.layout;
        for (PointD& m : marks->measured)
            m = {};
        Document()->GetCurrentPage()->SetRegistrationMode(c.four ? kRegistrationCorners : 0);
        PrintCutMarkRecord record;
        std::unique_ptr<CZR_NuboKnkForcePrint2CutDialog> dialog;
        if (c.automatic)
            dialog = std::make_unique<CZR_NuboKnkForceAutoPrint2CutDialog>(workspace.get(), Document(), nullptr,
                                                                           driver.get(), &record);
        else
            dialog = std::make_unique<CZR_NuboKnkForcePrint2CutDialog>(workspace.get(), Document(), nullptr,
                                                                       driver.get(), &record);
        std::vector<std::u16string> pages;
        std::u16string lastCaption;
        PointD blBeforeEnd;
        headless->ScriptDialog(CZR_NuboKnkForcePrint2CutDialog::kTemplateId, [&](HWND d) {
            int confirmed = 0;
            for (const char* a = c.actions; *a; ++a) {
                if (*a == 'n' && dialog->GetStep() > 0) {
                    driver->lastX = 1000 + 100 * confirmed;
                    driver->lastY = 3000 - 50 * confirmed * confirmed;
                    ++confirmed;
                }
                blBeforeEnd = record.measured[kMarkBottomLeft];
                Click(d, *a == 'n' ? CZR_NuboKnkForcePrint2CutDialog::kNextItem
                                   : CZR_NuboKnkForcePrint2CutDialog::kPrevItem);
                if (dialog->HasEnded())
                    break;
                pages.push_back(dialog->GetHintPageName());
                lastCaption = ItemText(d, CZR_NuboKnkForcePrint2CutDialog::kNextItem);
            }
            if (!dialog->HasEnded())
                Click(d, 2);
        });
        EXPECT_EQ(dialog->RunModal(CZR_NuboKnkForcePrint2CutDialog::kTemplateId, nullptr), c.result);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(dialog->GetCaptureCount(), c.captures);
        EXPECT_EQ(record.measuredMask, c.measuredMask);
        if (c.automatic) {
            EXPECT_EQ(lastCaption, u"Start Scan");
        }
        if (c.result == 1) {
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_EQ(marks->measured[corner], record.measured[corner]) << corner;
        }
        if (std::string(c.name) == "3b") {
            const PointD* m = record.measured;
            // The measured bottom-left mark stays; top right completes the parallelogram.
            EXPECT_EQ(m[kMarkBottomLeft], blBeforeEnd);
            EXPECT_DOUBLE_EQ(m[kMarkTopRight].x, m[kMarkTopLeft].x + m[kMarkBottomRight].x - m[kMarkBottomLeft].x);
            EXPECT_DOUBLE_EQ(m[kMarkTopRight].y, m[kMarkTopLeft].y + m[kMarkBottomRight].y - m[kMarkBottomLeft].y);
        }
    }
}

// ---- Firmware -------------------------------------------------------------------------------------

namespace {

// A driver that takes or refuses the file and the upload, and notes the connection it was sent with.
class FirmwareDriver : public CZR_NuboDevice {
public:
    bool LoadFirmware(const FilePath* file) override { return file && accept; }
    bool Connect(CZR_NuboDocument*, CZR_NuboProgress*) override
    {
        if (CZR_NuboCutterSettings* model = GetSettings())
            seen = model->comm_params;
        ++connects;
        return true;
    }
    bool UploadFirmware() override { return uploads; }
    bool Disconnect() override
    {
        ++disconnects;
        return true;
    }

    bool accept = true;
    bool uploads = true;
    int connects = 0, disconnects = 0;
    CZR_DeviceCommSettings seen;
};

} // namespace

// A refused file shows "Invalid bin file" and leaves Update off; a failed upload shows "Update
// failed", keeps the dialog, its file and Update, and puts the model's connection values back; a
// good one shows "Update ok" and ends with 1. The upload runs with reads of 10, 1, 0 and no XON/XOFF.
TEST_F(KnkForceCameraTest, FirmwareUpdate)
{
    const fs::path bin = TestFolder() / "cutter.bin";
    WriteFileText(bin, "PGZINGA;;P body");
    model->comm_params.readInterval = 7;
    model->comm_params.readTotalMultiplier = 8;
    model->comm_params.readTotalConstant = 900;
    model->comm_params.flow = kFlowRtsCts | kFlowXonXoff;
    struct Case {
        const char* name;
        bool accept;
        bool uploads;
        const char16_t* message;
        int result;
        bool updateEnabled;
    };
    const Case cases[] = {
        {"refused", false, true, u"Invalid bin file", 2, false},
        {"failed", true, false, u"Update failed", 2, true},
        {"sent", true, true, u"Update ok", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareDriver device;
        device.cutter = brand;
        device.accept = c.accept;
        device.uploads = c.uploads;
        CZR_NuboHpglFirmwareUpdateDialog dialog(workspace.get(), brand, &device, Document());
        std::u16string shown;
        bool updateEnabled = false;
        headless->ScriptDialog(CZR_NuboHpglFirmwareUpdateDialog::kTemplateId, [&](HWND d) {
            headless->ScriptChooser(u"open", {PathOf(bin).GetText()});
            headless->ScriptMessageBox(IDOK, c.message);
            Click(d, CZR_NuboHpglFirmwareUpdateDialog::kChooseItem);
            if (c.accept)
                Click(d, CZR_NuboHpglFirmwareUpdateDialog::kUpdateItem);
            if (dialog.HasEnded())
                return;
            shown = ItemText(d, CZR_NuboHpglFirmwareUpdateDialog::kFileItem);
            updateEnabled = IsWindowEnabled(GetDlgItem(d, CZR_NuboHpglFirmwareUpdateDialog::kUpdateItem));
            Click(d, 2);
        });
        EXPECT_EQ(dialog.RunModal(CZR_NuboHpglFirmwareUpdateDialog::kTemplateId, nullptr), c.result);
        ASSERT_FALSE(headless->MessageBoxTexts().empty());
        EXPECT_EQ(headless->MessageBoxTexts().back(), c.message);
        EXPECT_EQ(updateEnabled, c.updateEnabled);
        // The file stays shown only for another try.
        EXPECT_EQ(!shown.empty(), c.updateEnabled);
        EXPECT_EQ(device.connects, c.accept ? 1 : 0);
        EXPECT_EQ(device.disconnects, device.connects);
        if (c.accept) {
            EXPECT_EQ(device.seen.readInterval, 10);
            EXPECT_EQ(device.seen.readTotalMultiplier, 1);
            EXPECT_EQ(device.seen.readTotalConstant, 0);
            EXPECT_EQ(device.seen.flow, kFlowRtsCts);
        }
        EXPECT_EQ(model->comm_params.readInterval, 7);
        EXPECT_EQ(model->comm_params.readTotalMultiplier, 8);
        EXPECT_EQ(model->comm_params.readTotalConstant, 900);
        EXPECT_EQ(model->comm_params.flow, kFlowRtsCts | kFlowXonXoff);
    }
}

} // namespace unity_KnkForceCameraDialogTest
