// The print dialog: what the desktop's dialog is offered (the pages of the project, starting with
// 1 to 1) and what comes back (the boxes as chosen, a page range kept inside what was offered),
// and the scripted answers tests give, refused whole when anything in them is wrong.

#include "platform/window/HeadlessBackend.h"
#include "platform/window/PrintDialog.h"
#include "platform/window/WindowBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unity_PrintDialogTest {

namespace {

HeadlessBackend& Headless()
{
    auto* headless = dynamic_cast<HeadlessBackend*>(&GetWindowBackend());
    if (!headless) {
        SetWindowBackend(std::make_unique<HeadlessBackend>());
        headless = dynamic_cast<HeadlessBackend*>(&GetWindowBackend());
    }
    return *headless;
}

PrintDialogChoice ThreePages(bool a, bool b, bool c)
{
    PrintDialogChoice choice;
    choice.minPage = 1;
    choice.maxPage = 3;
    choice.optionLabels = {u"Print outlines only", u"Print registration marks", u"Print selection only"};
    choice.options = {a, b, c};
    return choice;
}

} // namespace

TEST(PrintDialog, TheDesktopDialogIsOfferedThePagesAndHandsTheBoxesBack)
{
    Headless();
    PrintDialogChoice offered;
    SetPrintDialogPresenter([&offered](HWND, PrintDialogChoice& choice) {
        offered = choice;
        choice.printer = u"Queue";
        // A range past the last page is brought back inside.
        choice.toPage = 7;
        return true;
    });
    PrintDialogChoice choice = ThreePages(true, false, true);
    ASSERT_TRUE(RunSystemPrintDialog(nullptr, choice));
    EXPECT_EQ(offered.minPage, 1);
    EXPECT_EQ(offered.maxPage, 3);
    EXPECT_EQ(offered.fromPage, 1);
    EXPECT_EQ(offered.toPage, 1);
    EXPECT_EQ(offered.copies, 1);
    EXPECT_EQ(choice.options, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(choice.printer, u"Queue");
    EXPECT_EQ(choice.toPage, 3);

    // A dialog that names no queue, or is cancelled, changes nothing.
    SetPrintDialogPresenter([](HWND, PrintDialogChoice& choice) {
        choice.printer.clear();
        choice.options = {false, true, false};
        return true;
    });
    PrintDialogChoice untouched = ThreePages(true, false, true);
    EXPECT_FALSE(RunSystemPrintDialog(nullptr, untouched));
    EXPECT_EQ(untouched.options, (std::array<bool, 3>{true, false, true}));
    SetPrintDialogPresenter(nullptr);
    EXPECT_FALSE(RunSystemPrintDialog(nullptr, untouched));
}

TEST(PrintDialog, ScriptedAnswersAreTakenWholeOrRefused)
{
    struct Case {
        std::vector<std::u16string> answer;
        bool accepted;
        int from, to, copies;
        std::array<bool, 3> options;
    };
    const Case cases[] = {
        {{u"Q"}, true, 1, 1, 1, {true, false, true}},
        {{u"Q", u"2-3", u"2", u"010"}, true, 2, 3, 2, {false, true, false}},
        {{}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"3-2"}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"1-4"}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"0-1"}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"1-1", u"0"}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"1-1", u"1", u"12"}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"1-1", u"1", u"1010"}, false, 1, 1, 1, {true, false, true}},
        {{u"Q", u"1\u00e9-1"}, false, 1, 1, 1, {true, false, true}},
    };
    for (const Case& c : cases) {
        Headless().ScriptChooser(u"print", c.answer);
        PrintDialogChoice choice = ThreePages(true, false, true);
        EXPECT_EQ(RunSystemPrintDialog(nullptr, choice), c.accepted) << c.answer.size();
        EXPECT_EQ(choice.fromPage, c.from);
        EXPECT_EQ(choice.toPage, c.to);
        EXPECT_EQ(choice.copies, c.copies);
        EXPECT_EQ(choice.options, c.options);
    }
    EXPECT_EQ(Headless().PendingScripts(), 0u);
}

} // namespace unity_PrintDialogTest
