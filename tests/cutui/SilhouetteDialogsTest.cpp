// The Silhouette controller dialogs on a Silhouette driver whose connection, jogs and mark search
// are recorded: the search modes (2, then 6, then 1 once the head was jogged), one continuous jog
// per held arrow key, a failed second detection that keeps "Cut" but detects on the next press,
// Cancel and Cut, the test cut and the mark-sensor offset editor.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/controllers/NuboSilhouetteDialogs.h"
#include "devices/drivers/NuboDeviceSilhouette.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutui/CutTestSupport.h"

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

// The test cut cuts where the head stands on "Test Cut" and ends with 1; Cancel cuts nothing.
TEST_F(SilhouetteDialogsTest, TestCut)
{
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        driver.testCuts = 0;
        CZR_NuboSilhouetteTestCutDialog dialog(workspace.get(), &driver);
        headless->ScriptDialog(CZR_NuboSilhouetteTestCutDialog::kTemplateId, [&](HWND d) { Click(d, button); });
        EXPECT_EQ(dialog.RunModal(CZR_NuboSilhouetteTestCutDialog::kTemplateId, nullptr), button);
        EXPECT_EQ(driver.testCuts, button == 1 ? 1 : 0);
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
