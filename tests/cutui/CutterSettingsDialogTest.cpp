// "Cutter Settings": which controls a model's capability mask brings, how the resolution boxes
// show and take their values, the limits each box keeps (a box without a number is refused, never
// read as 0), the mark type list, and that saved values reach the settings store. And the Tavix
// "Test Cut" dialog: its snapshot, and the test pattern on a cutter on this machine.

#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboCutterSettingsDialog.h"
#include "cutui/NuboCutterTestCutDialog.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/support/TestSandbox.h"
#include "core/AppFolders.h"
#include "core/FilePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace unity_CutterSettingsDialogTest {

using namespace cuttest;

constexpr unsigned kSettingsTemplate = 589;
constexpr unsigned kTestCutTemplate = 850;
constexpr unsigned kEclipsTemplate = 630;
// "Settings..." of the cut dialog's General pane.
constexpr int kSettingsButton = 1742;
constexpr unsigned kNotFoundTemplate = 423;
constexpr int kAmCoZa = 2;
constexpr int kGraphtec = 18;
constexpr int kTavix = 13;
using Dialog = CZR_NuboCutterSettingsDialog;

std::u16string Text(HWND dialog, int id)
{
    char16_t buffer[512] = {};
    GetWindowTextW(GetDlgItem(dialog, id), buffer, 511);
    return buffer;
}

void Type(HWND dialog, int id, const std::u16string& text)
{
    SetWindowTextW(GetDlgItem(dialog, id), text.c_str());
}

void Choose(HWND dialog, int id, int index)
{
    SendMessageW(GetDlgItem(dialog, id), CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::vector<std::u16string> Entries(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::u16string> out;
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char16_t buffer[256] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
        out.emplace_back(buffer);
    }
    return out;
}

int Selected(HWND dialog, int id)
{
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

class CutterSettingsDialogTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        amcoza = Brand(kAmCoZa);
        ASSERT_NE(amcoza, nullptr);
        model = amcoza->GetCurrentSettings();
        ASSERT_NE(model, nullptr);
        marks = amcoza->GetRegMarks();
        ASSERT_NE(marks, nullptr);
        model->units_inch = model->units_inchx = model->units_inchy = 1016;
    }

    // Runs the dialog of the brand with the mask; `act` works in it and ends it. The dialog's
    // end code.
    int Run(CZR_NuboCutter* cutter, uint32_t mask, const std::function<void(HWND)>& act,
            unsigned templateId = kSettingsTemplate)
    {
        Dialog dialog(workspace.get(), cutter, mask);
        headless->ScriptDialog(templateId, act);
        const int result = dialog.RunModal(templateId, nullptr);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        return result;
    }

    // The texts of the message boxes the last run showed, each answered with OK.
    std::vector<std::u16string> BoxesSince(size_t before) const
    {
        const std::vector<std::u16string>& all = headless->MessageBoxTexts();
        return {all.begin() + static_cast<long>(before), all.end()};
    }

    CZR_NuboCutter* amcoza = nullptr;
    CZR_NuboCutterSettings* model = nullptr;
    CZR_NuboRegMarksBase* marks = nullptr;
};

// A model without either mark bit lists only "N/A"; with one, the layouts its mask offers in
// their order, the model's own selected.
TEST_F(CutterSettingsDialogTest, MarkTypeListFollowsTheMasks)
{
    struct Case {
        uint32_t mask;
        int32_t layouts;
        int32_t current;
        std::vector<std::u16string> entries;
        int selected;
    };
    const Case cases[] = {
        {Dialog::kHasResolution, 0x1FFF, 3, {u"N/A"}, 0},
        {0x4, 0x2 | 0x8 | 0x200, kRegLayoutFour, {u"3 (TL,TR,BR)", u"3 (TL,BL,TR)", u"4 (TL,TR,BL,BR)"}, 2},
        {0x8, 0x1 | 0x1000, kRegLayoutPaper, {u"2 (TL,BR)", u"3 Auto PNC (TL,TR,BR)"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        model->model_variant = c.layouts;
        model->p2c_regmarks = c.current;
        std::vector<std::u16string> shown;
        int selected = -1;
        Run(amcoza, c.mask, [&](HWND d) {
            shown = Entries(d, Dialog::kMarkTypeItem);
            selected = Selected(d, Dialog::kMarkTypeItem);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(selected, c.selected);
    }
}

// The main window picks the template by the brand's number.
TEST_F(CutterSettingsDialogTest, TemplateByBrand)
{
    const std::pair<int, unsigned> cases[] = {{58, 630}, {59, 642}, {13, 846}, {2, 589}, {48, 589}};
    const int kept = amcoza->kind;
    for (const auto& [brand, templateId] : cases) {
        SCOPED_TRACE(brand);
        amcoza->kind = brand;
        std::u16string caption;
        headless->ScriptDialog(templateId, [&](HWND d) {
            char16_t buffer[128] = {};
            GetWindowTextW(d, buffer, 127);
            caption = buffer;
            Click(d, IDCANCEL);
        });
        EXPECT_TRUE(workspace->RunCutterSettingsDialog(new Dialog(workspace.get(), amcoza, 0x1), amcoza));
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_FALSE(caption.empty());
    }
    amcoza->kind = kept;
}

// HP-GL shows whole device units, inch and mm three decimals; switching keeps the value, and a
// box without a number keeps the units where they were.
TEST_F(CutterSettingsDialogTest, ResolutionUnits)
{
    model->units_inchx = 1020;
    model->units_inchy = 1016;
    std::vector<std::u16string> shown;
    int unitsAfter = -1;
    const size_t before = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK);
    Run(amcoza, Dialog::kHasResolution, [&](HWND d) {
        shown.push_back(Text(d, Dialog::kResolutionXItem));
        for (int units : {1, 2, 0}) {
            Choose(d, Dialog::kUnitsItem, units);
            shown.push_back(Text(d, Dialog::kResolutionXItem));
        }
        shown.push_back(Text(d, Dialog::kResolutionYItem));
        // A box without a number has nothing to convert: refused, and the units stay.
        Type(d, Dialog::kResolutionXItem, u"");
        Choose(d, Dialog::kUnitsItem, Dialog::kUnitsMm);
        unitsAfter = Selected(d, Dialog::kUnitsItem);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"1.004", u"25.500", u"1020", u"1.004", u"1.000"}));
    EXPECT_EQ(BoxesSince(before), std::vector<std::u16string>{u"The X Value is not valid or out of range."});
    EXPECT_EQ(unitsAfter, Dialog::kUnitsInch);
}

// X is checked before Y; 10 and 3000 are the limits; a box without a number is refused with its
// own message, and so is a number too long for any machine.
TEST_F(CutterSettingsDialogTest, ResolutionLimits)
{
    struct Case {
        std::u16string x, y;
        std::vector<std::u16string> boxes;
        int32_t storedX, storedY;
    };
    const std::u16string bad = u"The X Value is not valid or out of range.";
    const std::u16string badY = u"The Y Value is not valid or out of range.";
    const Case cases[] = {
        {u"9", u"", {bad}, 1016, 1016},
        {u"3001", u"5000", {bad}, 1016, 1016},
        {u"", u"1016", {bad}, 1016, 1016},
        {u"1e400", u"1016", {bad}, 1016, 1016},
        {std::u16string(600, u'9'), u"1016", {bad}, 1016, 1016},
        {u"1016", u"abc", {badY}, 1016, 1016},
        {u"10", u"3000", {}, 10, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x.begin(), c.x.begin() + std::min<size_t>(c.x.size(), 8)));
        model->units_inchx = model->units_inchy = 1016;
        const size_t before = headless->MessageBoxTexts().size();
        for (size_t i = 0; i < c.boxes.size(); ++i)
            headless->ScriptMessageBox(IDOK);
        const int result = Run(amcoza, Dialog::kHasResolution, [&](HWND d) {
            Choose(d, Dialog::kUnitsItem, Dialog::kUnitsDevice);
            Type(d, Dialog::kResolutionXItem, c.x);
            Type(d, Dialog::kResolutionYItem, c.y);
            Click(d, IDOK);
            if (!c.boxes.empty())
                Click(d, IDCANCEL);
        });
        EXPECT_EQ(BoxesSince(before), c.boxes);
        EXPECT_EQ(result, c.boxes.empty() ? IDOK : IDCANCEL);
        EXPECT_EQ(model->units_inchx, c.storedX);
        EXPECT_EQ(model->units_inchy, c.storedY);
    }
}

// A new step size scales the typed resolution: 1016 at 1016 steps becomes 2032 at 2032.
TEST_F(CutterSettingsDialogTest, StepSizeScalesTheResolution)
{
    CZR_NuboCutter* graphtec = Brand(kGraphtec);
    ASSERT_NE(graphtec, nullptr);
    CZR_NuboCutterSettings* settings = graphtec->GetCurrentSettings();
    settings->units_inch = settings->units_inchx = settings->units_inchy = 1016;
    std::vector<std::u16string> steps;
    Run(graphtec, Dialog::kHasResolution | Dialog::kHasStepSize, [&](HWND d) {
        steps = Entries(d, Dialog::kStepSizeItem);
        Choose(d, Dialog::kStepSizeItem, 3);
        Click(d, IDOK);
    });
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[3], u"2032 (0.010 mm)");
    EXPECT_EQ(settings->units_inch, 2032);
    EXPECT_EQ(settings->units_inchx, 2032);
    EXPECT_EQ(settings->units_inchy, 2032);
}

// Surface height: empty or 0 stores 1, above 670 stores 670; tool offsets in inches.
TEST_F(CutterSettingsDialogTest, SurfaceHeightAndToolOffsets)
{
    const std::pair<std::u16string, int32_t> cases[] = {{u"0", 1}, {u"", 1}, {u"700", 670}, {u"300", 300}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(stored);
        Run(amcoza, Dialog::kHasToolOffsets, [&](HWND d) {
            Type(d, Dialog::kSurfaceHeightItem, typed);
            Type(d, Dialog::kSharedX1599Item, u"0.5");
            Type(d, Dialog::kToolOffsetYItem, u"-0.25");
            Click(d, IDOK);
        });
        EXPECT_EQ(model->tool_surfaceh, stored);
        EXPECT_EQ(model->rtool_offsetx, 508);
        EXPECT_EQ(model->rtool_offsety, -254);
    }
}

// The blade origin offset (the eclips form's boxes) keeps within 40 mm either way; the refusal
// names its axis and the box shows the model's value again.
TEST_F(CutterSettingsDialogTest, BladeOriginLimits)
{
    struct Case {
        std::u16string x, y;
        const char16_t* box;
        int refusedItem;
        bool saved;
    };
    const int x = Dialog::kSharedX1599Item, y = Dialog::kBladeOriginYItem;
    const Case cases[] = {
        {u"40", u"-40", nullptr, 0, true},
        {u"40.01", u"0", u"The Blade Origin X Offset must be between -40 and 40", x, false},
        {u"0", u"-40.01", u"The Blade Origin Y Offset must be between -40 and 40", y, false},
        {u"", u"0", u"The Blade Origin X Offset must be between -40 and 40", x, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        model->origin_offset_x = model->origin_offset_y = 0;
        const size_t before = headless->MessageBoxTexts().size();
        if (c.box)
            headless->ScriptMessageBox(IDOK);
        std::u16string shownAfter;
        Run(amcoza, Dialog::kHasBladeOrigin, [&](HWND d) {
            Type(d, Dialog::kSharedX1599Item, c.x);
            Type(d, Dialog::kBladeOriginYItem, c.y);
            Click(d, IDOK);
            if (c.box) {
                shownAfter = Text(d, c.refusedItem);
                Click(d, IDCANCEL);
            }
        }, kEclipsTemplate);
        EXPECT_EQ(BoxesSince(before), c.box ? std::vector<std::u16string>{c.box} : std::vector<std::u16string>{});
        double mmX = 0.0, mmY = 0.0;
        model->GetOriginOffset(&mmX, &mmY, CZR_NuboCutterSettings::kUnitMm);
        if (c.saved) {
            EXPECT_NEAR(mmX, 40.0, 0.03);
            EXPECT_NEAR(mmY, -40.0, 0.03);
        } else {
            EXPECT_EQ(model->origin_offset_x, 0);
            EXPECT_EQ(shownAfter.substr(0, 4), u"0.00");
        }
    }
}

// 9600 and any rate the list lacks show item 1; 115200 is item 7; the list saves its rate.
TEST_F(CutterSettingsDialogTest, BaudList)
{
    const std::pair<int32_t, int> cases[] = {{9600, 1}, {12345, 1}, {115200, 7}, {4800, 0}};
    for (const auto& [rate, item] : cases) {
        SCOPED_TRACE(rate);
        model->comm_params.baudRate = rate;
        int shown = -1;
        Run(amcoza, Dialog::kHasBaudRate, [&](HWND d) {
            shown = Selected(d, Dialog::kBaudItem);
            Choose(d, Dialog::kBaudItem, 6);
            Click(d, IDOK);
        });
        EXPECT_EQ(shown, item);
        EXPECT_EQ(model->comm_params.baudRate, 57600);
    }
}

// A mark offset the mark set refuses shows its limits in cm and puts the old value back; a mark
// box without a number is refused the same way; "3 (TL,BL,TR)" leaves the layout as it was.
TEST_F(CutterSettingsDialogTest, MarkValues)
{
    model->model_variant = 0x2 | 0x200;
    model->p2c_regmarks = kRegLayoutThreeTop;
    marks->margin = 0.5;
    marks->margin_min = 0.25;
    marks->margin_max = 1.0;
    WideStringBuffer limits;
    (void)limits.Format(u"The mark offset must be between %0.2f and %0.2f", 0.25 * 2.54, 1.0 * 2.54);
    for (const std::u16string typed : {u"9", u""}) {
        const size_t before = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK);
        std::u16string after;
        Run(amcoza, 0x4, [&](HWND d) {
            Type(d, Dialog::kMarkOffsetItem, typed);
            Click(d, IDOK);
            after = Text(d, Dialog::kMarkOffsetItem);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(BoxesSince(before), std::vector<std::u16string>{limits.GetText()});
        EXPECT_EQ(after.substr(0, 4), u"1.27");
        EXPECT_DOUBLE_EQ(marks->margin, 0.5);
    }
    // An accepted offset, with the layout entry that has no code.
    Run(amcoza, 0x4, [&](HWND d) {
        Choose(d, Dialog::kMarkTypeItem, 1);
        Type(d, Dialog::kMarkOffsetItem, u"2.54");
        Click(d, IDOK);
    });
    EXPECT_NEAR(marks->margin, 1.0, 1e-9);
    EXPECT_EQ(model->p2c_regmarks, kRegLayoutThreeTop);
}

// Saved values reach the settings store: they come back after the brand's values are written
// and read again.
TEST_F(CutterSettingsDialogTest, SavedValuesReachTheStore)
{
    model->jog_normal = 50;
    Run(amcoza, Dialog::kHasResolution | Dialog::kHasJogDistances, [&](HWND d) {
        Choose(d, Dialog::kUnitsItem, Dialog::kUnitsDevice);
        Type(d, Dialog::kResolutionXItem, u"1020");
        Type(d, Dialog::kResolutionYItem, u"1012");
        Type(d, Dialog::kJogNormalItem, u"0.5");
        Type(d, Dialog::kJogFastItem, u"2");
        Click(d, IDOK);
    });
    EXPECT_EQ(model->jog_normal, 508);
    EXPECT_EQ(model->jog_fast, 2032);
    // The brand's file goes to the test's own settings folder.
    FilePath& prefs = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs];
    const FilePath oldPrefs = prefs;
    prefs = PathOf(TestFolder());
    struct PrefsBack {
        FilePath& prefs;
        FilePath old;
        ~PrefsBack() { prefs = old; }
    } prefsBack{prefs, oldPrefs};
    ASSERT_TRUE(amcoza->WritePreferences());
    model->units_inchx = model->units_inchy = 1016;
    model->jog_normal = model->jog_fast = 1;
    ASSERT_TRUE(amcoza->ReadPreferences());
    EXPECT_EQ(model->units_inchx, 1020);
    EXPECT_EQ(model->units_inchy, 1012);
    EXPECT_EQ(model->jog_normal, 508);
    EXPECT_EQ(model->jog_fast, 2032);
}

// Through the main window's "Cutter Settings..." with an AnaGraph cutter on a serial line: 9 in
// HP-GL units is refused with its message and the dialog stays; 1020 for both axes is saved, and
// the next cut comes out 1020/1016 larger.
TEST_F(CutterSettingsDialogTest, SavedResolutionReachesTheNextCut)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    CZR_NuboCutter* anagraph = Brand(3);
    ASSERT_NE(anagraph, nullptr);
    CZR_NuboCutterSettings* settings = anagraph->GetCurrentSettings();
    settings->units_inch = settings->units_inchx = settings->units_inchy = 1016;
    settings->connection_type = kConnectionSerial;
    settings->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
    settings->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    settings->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    settings->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    settings->tool.blade_offset = 0.0;
    settings->tool.blade_overcut = 0.0;
    MakeActive(anagraph);
    AddShape(MakeRect(96, 96, 288, 192));
    const size_t before = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK);
    bool stayed = false;
    headless->ScriptDialog(kSettingsTemplate, [&](HWND d) {
        Choose(d, Dialog::kUnitsItem, Dialog::kUnitsDevice);
        Type(d, Dialog::kResolutionXItem, u"9");
        Click(d, IDOK);
        stayed = IsWindow(d) != 0;
        Type(d, Dialog::kResolutionXItem, u"1020");
        Type(d, Dialog::kResolutionYItem, u"1020");
        Click(d, IDOK);
    });
    workspace->ShowCutterSettings();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(BoxesSince(before), std::vector<std::u16string>{u"The X Value is not valid or out of range."});
    EXPECT_EQ(settings->units_inchx, 1020);

    PressCutInDialog();
    EXPECT_TRUE(workspace->CutWith());
    const std::string bytes = cutter.WaitQuiet();
    const std::vector<PenPoint> moves = DecodePenMoves(bytes.substr(std::min(bytes.size(), bytes.find("IN;"))));
    long minX = LONG_MAX, maxX = LONG_MIN, minY = LONG_MAX, maxY = LONG_MIN;
    int down = 0;
    for (const PenPoint& p : moves) {
        if (!p.down)
            continue;
        ++down;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    ASSERT_GE(down, 4) << bytes;
    EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 2040, 1);
    EXPECT_NEAR(std::min(maxX - minX, maxY - minY), 1020, 1);
}

// "Settings..." in "Cut Settings" leads to "Cutter Settings" and, when that closes, back.
TEST_F(CutterSettingsDialogTest, SettingsFromTheCutDialogAndBack)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    RolandOn(pty.SlavePath());
    AddShape(MakeRect(96, 96, 288, 192));
    int cutDialogs = 0;
    bool settingsShown = false;
    const auto pressSettings = [&](HWND d) {
        ++cutDialogs;
        HWND button = nullptr;
        EnumChildWindows(
            d,
            [](HWND child, LPARAM found) -> BOOL {
                if (GetDlgCtrlID(child) != kSettingsButton)
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&button));
        ASSERT_NE(button, nullptr);
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(kSettingsButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    };
    headless->ScriptDialog(kCutSettingsTemplate, pressSettings);
    headless->ScriptDialog(kSettingsTemplate, [&](HWND d) {
        settingsShown = true;
        Click(d, IDCANCEL);
    });
    headless->ScriptDialog(kCutSettingsTemplate, [&](HWND d) {
        ++cutDialogs;
        Click(d, IDCANCEL);
    });
    workspace->CutWith();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(settingsShown);
    EXPECT_EQ(cutDialogs, 2);
}

// ---- Test Cut ---------------------------------------------------------------------------------------

class TestCutDialogTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        tavix = Brand(kTavix);
        ASSERT_NE(tavix, nullptr);
        model = tavix->GetCurrentSettings();
        model->tool.speed = 4;
        model->tool.pressure = 6;
    }

    // Moves the speed slider to a position, as a drag does.
    static void Slide(HWND d, int position)
    {
        HWND slider = GetDlgItem(d, CZR_NuboCutSettingsMaterialControls4::kSpeedItem);
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    }

    CZR_NuboCutter* tavix = nullptr;
    CZR_NuboCutterSettings* model = nullptr;
};

// "Test Cut" writes the shown values at once; "Cancel" and Escape put the snapshot back, "Save"
// and the close box keep what was tested.
TEST_F(TestCutDialogTest, SnapshotFollowsTheButtons)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> end;
        int32_t speedAfter;
    };
    const Case cases[] = {
        {"Cancel", [](HWND d) { Click(d, IDCANCEL); }, 4},
        {"Escape", [&](HWND) { headless->PressKey(VK_ESCAPE); }, 4},
        {"Save", [](HWND d) { Click(d, IDOK); }, 7},
        {"close box", [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->tool.speed = 4;
        int32_t tested = 0;
        {
            CZR_NuboCutterTestCutDialog dialog(workspace.get(), tavix, nullptr);
            headless->ScriptDialog(kTestCutTemplate, [&](HWND d) {
                Slide(d, 7);
                Click(d, CZR_NuboCutterTestCutDialog::kTestCutItem);
                tested = model->tool.speed;
                c.end(d);
            });
            dialog.RunModal(kTestCutTemplate, nullptr);
            EXPECT_EQ(headless->PendingScripts(), 0u);
        }
        EXPECT_EQ(tested, 7) << "the test cut uses what is shown";
        EXPECT_EQ(model->tool.speed, c.speedAfter);
        EXPECT_EQ(model->saved_state, nullptr) << "the snapshot ends with the dialog";
    }
}

// Only a Tavix shows the dialog; any other brand hands 0 on with nothing shown.
TEST_F(TestCutDialogTest, OnlyTheTavixShowsIt)
{
    CZR_NuboCutter* other = Brand(kAmCoZa);
    ASSERT_NE(other, nullptr);
    bool shown = false;
    headless->ScriptDialog(kTestCutTemplate, [&](HWND d) {
        shown = true;
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(workspace->RunTestCutDialog(new CZR_NuboCutterTestCutDialog(workspace.get(), other, nullptr), other));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(workspace->RunTestCutDialog(new CZR_NuboCutterTestCutDialog(workspace.get(), tavix, nullptr), tavix));
    EXPECT_TRUE(shown);
}

// A Tavix on a TCP line gets the cross inside the 400-unit square with speed x 3 and force x 5 of
// the shown values; one that cannot be reached is reported as a failed cut, the dialog open.
TEST_F(TestCutDialogTest, PatternReachesTheCutter)
{
    LocalTcpCutter tcp(4096, "");
    ASSERT_NE(tcp.Port(), 0);
    model->connection_type = kConnectionTcp;
    model->ports[CZR_NuboCutterSettings::PORT_TCPIP].path.Assign(u"127.0.0.1");
    model->comm_params.networkPort = tcp.Port();
    MakeActive(tavix);
    std::unique_ptr<CZR_NuboDevice> driver(tavix->CreateDevice());
    ASSERT_NE(driver, nullptr);
    {
        CZR_NuboCutterTestCutDialog dialog(workspace.get(), tavix, driver.get());
        headless->ScriptDialog(kTestCutTemplate, [&](HWND d) {
            Slide(d, 5);
            Click(d, CZR_NuboCutterTestCutDialog::kTestCutItem);
            Click(d, IDOK);
        });
        dialog.RunModal(kTestCutTemplate, nullptr);
    }
    const std::string bytes = tcp.Received();
    EXPECT_NE(bytes.find("VS15;FS30;"), std::string::npos) << bytes;
    const std::string pattern = "PU86,200;PD314,200;PU200,86;PD200,314;PU0,0;PD0,400;PD400,400;PD400,0;PD0,0;PU;PG;";
    ASSERT_NE(bytes.find(pattern), std::string::npos) << bytes;
    EXPECT_TRUE(workspace->reports.empty());
    ExpectPlotExtent(bytes.substr(bytes.find("IN;")), 0, 0, 400, 400);

    // Nothing listens any more.
    model->comm_params.networkPort = 1;
    bool stillOpen = false;
    bool notFoundShown = false;
    {
        CZR_NuboCutterTestCutDialog dialog(workspace.get(), tavix, driver.get());
        headless->ScriptDialog(kNotFoundTemplate, [&](HWND d) {
            notFoundShown = true;
            Click(d, IDOK);
        });
        headless->ScriptDialog(kTestCutTemplate, [&](HWND d) {
            Click(d, CZR_NuboCutterTestCutDialog::kTestCutItem);
            stillOpen = IsWindow(d);
            Click(d, IDCANCEL);
        });
        dialog.RunModal(kTestCutTemplate, nullptr);
    }
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(notFoundShown);
    EXPECT_EQ(workspace->reports, std::vector<int>{CZR_NuboDevice::kStatusNotFound});
}

} // namespace unity_CutterSettingsDialogTest

namespace unity_CutterSettingsDialogTest {

// From the Cutter menu the form names the cutter (in its first frame) and shows only the fields its model has a
// value for: a Roland (resolution and marks) shows its resolution and mark values, "N/A" for a
// model offering no mark layout, and no empty speed, curve, sensitivity or jog fields. Without a
// cutter the form says so and offers only Cancel.
TEST_F(CutterSettingsDialogTest, FormNamesTheCutterAndShowsItsOwnValues)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    CZR_NuboCutter* roland = RolandOn(pty.SlavePath());
    ASSERT_TRUE(roland);
    CZR_NuboCutterSettings* settings = roland->GetCurrentSettings();
    settings->units_inch = settings->units_inchy = 1016;
    settings->units_inchx = 1020;
    WideStringBuffer brand, modelName;
    roland->GetBrandDisplayName(brand);
    roland->GetCurrentModelName(modelName);
    std::u16string caption, frame, resolution, markType;
    std::vector<int> shownEmpty;
    bool hidden = true, kept = true;
    headless->ScriptDialog(kSettingsTemplate, [&](HWND d) {
        char16_t text[256] = {};
        GetWindowTextW(d, text, 255);
        caption = text;
        for (HWND child = GetWindow(d, GW_CHILD); child && frame.empty(); child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_GROUPBOX) {
                char16_t title[128] = {};
                GetWindowTextW(child, title, 127);
                frame = title;
            }
        resolution = Text(d, Dialog::kResolutionXItem);
        markType = Text(d, Dialog::kMarkTypeItem);
        for (int id : {Dialog::kUnitsItem, Dialog::kResolutionXItem, Dialog::kResolutionYItem, Dialog::kMarkTypeItem,
                       Dialog::kMarkOffsetItem, Dialog::kMarkSizeItem, Dialog::kMarkThicknessItem, IDOK})
            kept = kept && IsWindowVisible(GetDlgItem(d, id));
        for (int id : {Dialog::kCommSpeedItem, Dialog::kCurveResolutionItem, Dialog::kSensitivityItem,
                       Dialog::kJogNormalItem, Dialog::kJogFastItem, Dialog::kCurveResolutionCaptionItem,
                       Dialog::kJogGroupItem})
            hidden = hidden && !IsWindowVisible(GetDlgItem(d, id));
        for (HWND child = GetWindow(d, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char16_t name[32] = {}, value[64] = {};
            GetClassNameW(child, name, 31);
            GetWindowTextW(child, value, 63);
            const std::u16string kind = name;
            if (IsWindowVisible(child) && (kind == u"EDIT" || kind == u"Edit" || kind == u"COMBOBOX" ||
                                           kind == u"ComboBox") && value[0] == 0)
                shownEmpty.push_back(GetDlgCtrlID(child));
        }
        Click(d, IDCANCEL);
    });
    workspace->ShowCutterSettings();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(caption, u"Cutter Settings");
    EXPECT_EQ(frame, brand.ToWString() + u" " + modelName.ToWString() + u": Resolution");
    EXPECT_EQ(resolution, u"1.004");
    EXPECT_FALSE(markType.empty());
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(kept);
    EXPECT_EQ(shownEmpty, std::vector<int>{});

    std::u16string none;
    bool saveShown = true;
    Run(nullptr, Dialog::kHasResolution | Dialog::kHasMarks, [&](HWND d) {
        char16_t text[256] = {};
        GetWindowTextW(d, text, 255);
        none = text;
        saveShown = IsWindowVisible(GetDlgItem(d, IDOK));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(none, u"Cutter Settings - no cutter is chosen");
    EXPECT_FALSE(saveShown);
}

} // namespace unity_CutterSettingsDialogTest
