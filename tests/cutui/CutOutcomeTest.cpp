// What the user sees after a job: the outcome of each driver status, the "Load Mat" question, a
// cancel, and the message of every result code.

#include "cutui/NuboCutterNotFoundDialog.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

#include <deque>

namespace unity_CutOutcomeTest {

using namespace cuttest;

namespace {

// One scripted answer of the driver. The defaults are a job that succeeds, and the initializers in
// the test tables follow this field order: {4, true} reports status 4 with a true result, {0,
// false, true} holds the job until it is cancelled.
struct Step {
    int32_t status = 0;
    bool result = true;
    bool waitForCancel = false;
};

// A driver that answers each job with the next scripted step.
class ScriptedDriver : public CZR_NuboDevice {
public:
    // An empty script falls back to a default Step, so a job sent more often than scripted still
    // ends at once and shows up as a wrong send count.
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override
    {
        CZR_NuboDevice::CutJob(settings, jobProgress);
        // Counted before the wait below, so a job that gets cancelled still counts as sent.
        ++*sends;
        // A copy, because pop_front destroys the element that front refers to.
        Step step = steps->empty() ? Step{} : steps->front();
        if (!steps->empty())
            steps->pop_front();
        // Gives up after 5000 waits of at least 1 ms, about five seconds, so a cancel that never
        // arrives fails the test instead of hanging it.
        for (int waited = 0; step.waitForCancel && waited < 5000 && !IsCancelled(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        status = step.status;
        return step.result;
    }

    // Both pointers lead into the ScriptedBrand that created the driver, which has to outlive it.
    std::deque<Step>* steps = nullptr;
    int* sends = nullptr;
};

// The script and the counter live here and not in the driver, so a second driver made by the same
// brand would carry on where the first stopped.
class ScriptedBrand : public ModelListBrand {
public:
    // The body runs after the base constructor, so the number given here is the kind that stays.
    explicit ScriptedBrand(int number) : ModelListBrand(1) { kind = number; }
    CZR_NuboDevice* CreateDevice() override
    {
        auto* driver = new ScriptedDriver;
        driver->cutter = this;
        driver->steps = &steps;
        driver->sends = &sends;
        return driver;
    }

    std::deque<Step> steps;
    int sends = 0;
};

} // namespace

class CutOutcomeTest : public CutFlowTest {};

TEST_F(CutOutcomeTest, DriverStatusDecidesTheNextStep)
{
    struct Case {
        const char* name;
        int brand; // 48 takes the colour route, 2 the pen route
        std::vector<Step> steps;
        bool cancel;
        std::vector<std::pair<int, std::u16string>> boxes; // answer, text the box shows
        int sends;
        std::vector<int> reports;
    };
    const std::u16string loadMat = u"Please load the mat. If the mat is already loaded, you may click Continue.";
    const std::u16string cancelled = u"Cutting session was cancelled";
    // In the third case the first send returns 4, IDYES on the mat question sends the pass again,
    // and that one returns 0: two sends and nothing reported. A cancel with status 0 shows the
    // cancelled message and reports nothing, while a cancel with status 10 shows and reports that
    // status instead.
    const Case cases[] = {
        {"one pass, colour route", 48, {{0, true}}, false, {}, 1, {}},
        {"one pass, pen route", 2, {{0, true}}, false, {}, 1, {}},
        {"status 4, Continue sends the pass again", 48, {{4, true}, {0, true}}, false, {{IDYES, loadMat}}, 2, {}},
        {"status 4, Cancel", 2, {{4, true}}, false, {{IDCANCEL, loadMat}, {IDOK, cancelled}}, 1, {}},
        {"cancelled with status 0", 48, {{0, false, true}}, true, {{IDOK, cancelled}}, 1, {}},
        {"cancelled with a status",
         48,
         {{10, false, true}},
         true,
         {{IDOK, u"Could not communicate to the cutter."}},
         1,
         {10}},
        {"failed", 2, {{13, false}}, false, {{IDOK, u"Communication error occurred."}}, 1, {13}},
    };
    AddShape(MakeRect(96, 96, 288, 192));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round of the loop, so it must be taken off the user's cutters before the
        // round ends. The checks in between are EXPECTs, which do not leave the loop early.
        ScriptedBrand brand(c.brand);
        brand.steps.assign(c.steps.begin(), c.steps.end());
        MakeActive(&brand);
        // The workspace is shared by the cases, so what the previous one recorded is cleared
        // first.
        workspace->reports.clear();
        workspace->sessionsEnded = 0;
        PressCutInDialog();
        // Scripts are queued before CutWith, since the dialogs open while it runs. This click is
        // what releases a step with waitForCancel.
        if (c.cancel)
            headless->ScriptDialog(kProgressDialogTemplate,
                                   [](HWND dialog) { Click(dialog, CZR_NuboProgressDialog::kCancelItem); });
        for (const auto& [answer, text] : c.boxes)
            headless->ScriptMessageBox(answer, text);
        // The list of texts keeps growing from case to case, so the difference is compared.
        const size_t boxesBefore = headless->MessageBoxTexts().size();

        workspace->CutWith();
        // No script left over means every expected box appeared; the box count below also catches
        // one too many.
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(brand.sends, c.sends);
        EXPECT_EQ(workspace->reports, c.reports);
        EXPECT_EQ(headless->MessageBoxTexts().size() - boxesBefore, c.boxes.size());
        EXPECT_EQ(workspace->sessionsEnded, 1);
        // A driver still held here would keep pointers into a brand that is about to go out of
        // scope.
        EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr);
        Users()->RemoveCutter(&brand);
    }
}

// The message each result code shows.
TEST_F(CutOutcomeTest, ResultCodesShowTheirMessages)
{
    struct Case {
        int code;
        const char16_t* text; // null: no box
    };
    // Codes 2, 7, 8 and 9 appear in the general message under their own number, whereas 4, 21, 27
    // and -3 appear as 1100: 7 gives "Error: 7", 27 gives "Error: 1100".
    const Case cases[] = {
        {0, nullptr},
        {1, u"An error occurred while trying to cut"},
        {5, u"An error occurred while trying to cut"},
        {3, u"Please load the mat into the Cutting machine"},
        {6, u"Cutting session was cancelled"},
        {2, u"Failed to cut (Error: 2)"},
        {7, u"Failed to cut (Error: 7)"},
        {8, u"Failed to cut (Error: 8)"},
        {9, u"Failed to cut (Error: 9)"},
        {4, u"Failed to cut (Error: 1100)"},
        {21, u"Failed to cut (Error: 1100)"},
        {27, u"Failed to cut (Error: 1100)"},
        {-3, u"Failed to cut (Error: 1100)"},
        {10, u"Could not communicate to the cutter."},
        {14, u"Paper is jammed"},
        {17, u"Trolley hit the left wall"},
        {20, u"Failed to detect Registration Marks"},
        {24, u"There are no shapes to Cut or Draw"},
        {25, u"Too large size for current material. Decrease size or change material size."},
        {26, u"The driver for the eCraft is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const size_t before = headless->MessageBoxTexts().size();
        if (c.text)
            headless->ScriptMessageBox(IDOK);
        // The qualified name bypasses virtual dispatch, so the base class's own message code runs
        // even if the test's workspace overrides it.
        workspace->CZR_NuboWorkspaceUI::ReportCutResult(48, c.code, nullptr);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        // Has to be an ASSERT: without a new box, back() would read the text of an earlier case or
        // an empty list.
        ASSERT_EQ(headless->MessageBoxTexts().size() - before, c.text ? 1u : 0u);
        if (c.text) {
            EXPECT_EQ(headless->MessageBoxTexts().back(), c.text);
        }
    }
}

// Codes 18 and 19 show the not-found window: which template, and which first line.
TEST_F(CutOutcomeTest, NotFoundWindowByBrand)
{
    struct Case {
        int brand;
        int code;
        unsigned templateId;
        const char16_t* firstLine;
    };
    const char16_t* general = u"Cutting machine could not be found. Please make sure it is connected and turned on.";
    // The rows with code 19 vary the brand and get different templates with the same line; the two
    // rows for brand 48 vary the code and get the same template with different lines.
    const Case cases[] = {
        {54, 19, kNotFoundSilhouetteTemplate, general},
        {29, 19, kNotFoundNetworkTemplate, general},
        {48, 19, kNotFoundUsbTemplate, general},
        {48, 18, kNotFoundUsbTemplate, u"Could not establish a connection with your cuttng machine."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brand);
        std::u16string shown;
        // Runs inside ReportCutResult below, while the captured locals are still alive.
        headless->ScriptDialog(c.templateId, [&](HWND dialog) {
            char16_t text[200] = {};
            // 199 of the 200 zeroed characters at most, which leaves room for the terminator.
            GetWindowTextW(GetDlgItem(dialog, CZR_NuboCutterNotFoundDialog::kTextItem), text, 199);
            shown = text;
            Click(dialog, 1);
        });
        workspace->CZR_NuboWorkspaceUI::ReportCutResult(c.brand, c.code, nullptr);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        // Also fails if the window never opened, because shown is then still empty.
        EXPECT_EQ(shown, c.firstLine);
    }
}

} // namespace unity_CutOutcomeTest
