// The Silhouette controller dialogs on a Silhouette driver whose connection, jogs and mark search
// are recorded: the search modes (2, then 6, then 1 once the head was jogged), one continuous jog
// per held arrow key, a failed second detection that keeps "Cut" but detects on the next press,
// Cancel and Cut, the test cut and the mark-sensor offset editor.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/controllers/NuboSilhouetteDialogs.h"
#include "devices/base/DriverClock.h"
#include "devices/drivers/NuboDeviceSilhouette.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace unity_SilhouetteDialogsTest {

using namespace cuttest;

namespace {

// The first Silhouette driver with its connection, jogs and mark search recorded.
class RecordingSilhouette : public CZR_NuboDeviceSilhouette {
public:
    bool Connect(CZR_NuboDocument*, CZR_NuboProgress*) override
    {
        ++opens;
        status = reachable ? kStatusOk : kStatusNotFound;
        return reachable;
    }
    bool Close() override
    {
        ++closes;
        return true;
    }
    bool SearchMarks(int flags) override
    {
        modes.push_back(flags);
        if (answers.empty())
            return false;
        const bool found = answers.front();
        answers.pop_front();
        return found;
    }
    bool TestCut(CZR_NuboDocument*) override { return ++testCuts > 0; }

    bool reachable = true;
    int opens = 0, closes = 0, testCuts = 0;
    std::vector<int> modes;
    std::vector<int> jogCodes;
    std::deque<bool> answers;

protected:
    bool Jog(int code, bool count) override
    {
        jogCodes.push_back(code);
        if (count)
            ++jogCount;
        return true;
    }
};

class SilhouetteDialogsTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        silhouette = Brand(54);
        ASSERT_TRUE(silhouette);
        driver.cutter = silhouette;
        marks = silhouette->GetRegMarks();
        ASSERT_TRUE(marks);
    }
    CZR_NuboDocument* Document() { return workspace->GetDocument(); }

    std::u16string Text(HWND dialog, int id)
    {
        char16_t text[128] = {};
        GetDlgItemTextW(dialog, id, text, 128);
        return text;
    }

    CZR_NuboCutter* silhouette = nullptr;
    CZR_NuboRegMarksBase* marks = nullptr;
    RecordingSilhouette driver;
    PrintCutMarkRecord record;
};

constexpr unsigned kTemplate = CZR_NuboSilhouettePrint2CutDialog::kTemplateId;
constexpr int kDetect = CZR_NuboSilhouettePrint2CutDialog::kDetectOrCutItem;
constexpr int kAgain = CZR_NuboSilhouettePrint2CutDialog::kDetectAgainItem;

TEST_F(SilhouetteDialogsTest, DetectionModesHeldKeysAndCancel)
{
    driver.answers = {true, false, true, true};
    CZR_NuboSilhouettePrint2CutSpDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
    std::u16string firstCaption, captionAfterFailure, statusAfterFailure, againShown;
    bool foundAfterFailure = true, heldWhileDown = false, heldAfterRelease = true, shownWhileOpen = false;
    std::vector<int> jogsWhileHeld;
    headless->ScriptMessageBox(IDOK, u"Failed to detect Registration Marks");
    headless->ScriptDialog(kTemplate, [&](HWND d) {
        shownWhileOpen = marks->show;
        Click(d, kDetect); // mode 2, found
        firstCaption = Text(d, kDetect);
        Click(d, kAgain); // mode 6, not found
        captionAfterFailure = Text(d, kDetect);
        statusAfterFailure = Text(d, CZR_NuboSilhouettePrint2CutDialog::kStatusItem);
        foundAfterFailure = dialog.MarksFound();
        Click(d, kDetect); // "Cut" detects again: mode 6, found
        // A held arrow: its repeats start nothing more; the release stops the move.
        for (int press = 0; press < 3; ++press)
            headless->KeyDown(VK_LEFT);
        PumpMessagesUntilIdle();
        jogsWhileHeld = driver.jogCodes;
        heldWhileDown = CZR_NuboSilhouetteControllerDialogBase::IsJogKeyHeld();
        headless->KeyUp(VK_LEFT);
        PumpMessagesUntilIdle();
        heldAfterRelease = CZR_NuboSilhouetteControllerDialogBase::IsJogKeyHeld();
        Click(d, kAgain); // after a jog: mode 1
        Click(d, 2);
    });
    EXPECT_EQ(dialog.RunModal(kTemplate, nullptr), 2);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_EQ(firstCaption, u"Cut");
    EXPECT_EQ(captionAfterFailure, u"Cut");
    EXPECT_EQ(statusAfterFailure, u"Marks not detected");
    EXPECT_FALSE(foundAfterFailure);
    EXPECT_EQ(driver.modes, (std::vector<int>{2, 6, 6, 1}));
    EXPECT_EQ(jogsWhileHeld, (std::vector<int>{CZR_NuboDeviceCraftCutter::kJogLeft}));
    EXPECT_EQ(driver.jogCodes,
              (std::vector<int>{CZR_NuboDeviceCraftCutter::kJogLeft, CZR_NuboDeviceCraftCutter::kJogStop}));
    EXPECT_TRUE(heldWhileDown);
    EXPECT_FALSE(heldAfterRelease);
    // Cancel takes the marks off the page and closes the connection.
    EXPECT_FALSE(marks->show);
    EXPECT_EQ(driver.opens, 1);
    EXPECT_EQ(driver.closes, 1);
    EXPECT_EQ(CZR_NuboSilhouetteControllerDialogBase::GetActiveController(), nullptr);
}

// The same over a pseudo-terminal with the real driver: the cutter answers the mark searches
// found, not found, found (and the jog's status queries), and the bytes show one jog start and
// one stop for the held key and a last search from where the head stands (no move to the mark).
class SearchModeSilhouette : public CZR_NuboDeviceSilhouette {
public:
    bool SearchMarks(int flags) override
    {
        modes.push_back(flags);
        return CZR_NuboDeviceSilhouette::SearchMarks(flags);
    }
    std::vector<int> modes;
};

TEST_F(SilhouetteDialogsTest, DetectsOverAScriptedPty)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    CZR_NuboCutterSettings* model = silhouette->GetCurrentSettings();
    model->connection_type = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    // The driver's waits between its status queries are real here: the cutter answers each query once.
    CZR_DriverClock realClock;
    CZR_DriverClock* previous = SetDriverClock(&realClock);
    SearchModeSilhouette real;
    real.cutter = silhouette;
    real.replyTimeLimitMs = 2000;
    const std::string found = " 0\x03", missed = " 1\x03", ready = "0\x03";
    FakeCraftCutter cutter(pty, {found, missed, found, ready, ready, found});
    std::u16string captionAfterFailure;
    headless->ScriptMessageBox(IDOK, u"Failed to detect Registration Marks");
    CZR_NuboSilhouettePrint2CutSpDialog dialog(workspace.get(), Document(), nullptr, &real, &record);
    headless->ScriptDialog(kTemplate, [&](HWND d) {
        Click(d, kDetect);
        Click(d, kAgain);
        captionAfterFailure = Text(d, kDetect);
        Click(d, kDetect);
        headless->KeyDown(VK_UP);
        headless->KeyDown(VK_UP);
        PumpMessagesUntilIdle();
        headless->KeyUp(VK_UP);
        PumpMessagesUntilIdle();
        Click(d, kAgain);
        Click(d, 2);
    });
    EXPECT_EQ(dialog.RunModal(kTemplate, nullptr), 2);
    const std::string sent = cutter.Stop();
    SetDriverClock(previous);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(real.modes, (std::vector<int>{2, 6, 6, 1}));
    EXPECT_EQ(captionAfterFailure, u"Cut");
    EXPECT_TRUE(dialog.MarksFound());
    const std::string up("\x1b\x00\x02", 3), stop("\x1b\x00\x00", 3);
    const size_t upAt = sent.find(up);
    ASSERT_NE(upAt, std::string::npos);
    EXPECT_EQ(sent.find(up, upAt + 1), std::string::npos);
    const size_t stopAt = sent.find(stop, upAt);
    ASSERT_NE(stopAt, std::string::npos);
    // Four searches; the one after the jog starts where the head stands.
    size_t searches = 0;
    for (size_t at = sent.find("TB23,"); at != std::string::npos; at = sent.find("TB23,", at + 1))
        ++searches;
    EXPECT_EQ(searches, 4u);
    const std::string last = sent.substr(stopAt);
    EXPECT_NE(last.find("TB23,"), std::string::npos);
    EXPECT_EQ(last.find("\x03M"), std::string::npos) << last;
    EXPECT_FALSE(marks->show);
}

// Once the marks were found "Cut" ends with 1, leaving the connection open and the marks shown;
// an unreachable cutter shows the cutter-not-found dialog and the dialog stays.
TEST_F(SilhouetteDialogsTest, CutEndsWithOneAndAMissingCutterIsReported)
{
    driver.answers = {true};
    {
        CZR_NuboSilhouettePrint2CutSpDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
        headless->ScriptDialog(kTemplate, [&](HWND d) {
            Click(d, kDetect);
            Click(d, kDetect);
        });
        EXPECT_EQ(dialog.RunModal(kTemplate, nullptr), 1);
    }
    EXPECT_EQ(driver.closes, 0);
    EXPECT_TRUE(marks->show);
    EXPECT_EQ(driver.modes, (std::vector<int>{2}));

    driver.reachable = false;
    bool notFoundShown = false, stayed = false;
    CZR_NuboSilhouettePrint2CutSpDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
    headless->ScriptDialog(449, [&](HWND d) {
        notFoundShown = true;
        Click(d, 1);
    });
    headless->ScriptDialog(kTemplate, [&](HWND d) {
        stayed = IsWindow(d) && !dialog.HasEnded();
        Click(d, 2);
    });
    EXPECT_EQ(dialog.RunModal(kTemplate, nullptr), 2);
    EXPECT_TRUE(notFoundShown);
    EXPECT_TRUE(stayed);
}

// The test cut cuts where the head stands on "Test Cut" and ends with 1; Cancel cuts nothing. A
// key still held when the dialog closes stops its move, and the held state goes with the dialog.
TEST_F(SilhouetteDialogsTest, TestCut)
{
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        driver.testCuts = 0;
        driver.jogCodes.clear();
        CZR_NuboSilhouetteTestCutDialog dialog(workspace.get(), &driver);
        bool held = false;
        headless->ScriptDialog(CZR_NuboSilhouetteTestCutDialog::kTemplateId, [&](HWND d) {
            headless->KeyDown(VK_RIGHT);
            PumpMessagesUntilIdle();
            held = CZR_NuboSilhouetteControllerDialogBase::IsJogKeyHeld();
            Click(d, button);
        });
        EXPECT_EQ(dialog.RunModal(CZR_NuboSilhouetteTestCutDialog::kTemplateId, nullptr), button);
        headless->KeyUp(VK_RIGHT);
        PumpMessagesUntilIdle();
        EXPECT_EQ(driver.testCuts, button == 1 ? 1 : 0);
        EXPECT_TRUE(held);
        EXPECT_FALSE(CZR_NuboSilhouetteControllerDialogBase::IsJogKeyHeld());
        EXPECT_EQ(driver.jogCodes,
                  (std::vector<int>{CZR_NuboDeviceCraftCutter::kJogRight, CZR_NuboDeviceCraftCutter::kJogStop}));
    }
}

// The offset editor lists the cutter's own units as "GP-GL" and stores the mark-sensor offset.
TEST_F(SilhouetteDialogsTest, SensorOffsetEditor)
{
    CZR_NuboCutterSettings* model = silhouette->GetCurrentSettings();
    model->sensor_offsetx = model->sensor_offsety = 0;
    CZR_NuboSilhouetteCalibrateEditDialog dialog(workspace.get(), silhouette, &driver, Document());
    std::u16string third;
    headless->ScriptDialog(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, [&](HWND d) {
        HWND list = GetDlgItem(d, CZR_NuboAutoMarkCalibrateEditDialog::kUnitsItem);
        char16_t text[32] = {};
        SendMessageW(list, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
        third = text;
        SendMessageW(list, CB_SETCURSEL, 2, 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(CZR_NuboAutoMarkCalibrateEditDialog::kUnitsItem, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        SetDlgItemTextW(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem, u"508");
        SetDlgItemTextW(d, CZR_NuboAutoMarkCalibrateEditDialog::kYItem, u"-254");
        Click(d, 1);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, nullptr), 1);
    EXPECT_EQ(third, u"GP-GL");
    EXPECT_EQ(model->sensor_offsetx, 508);
    EXPECT_EQ(model->sensor_offsety, -254);
}

} // namespace

} // namespace unity_SilhouetteDialogsTest
