// The wrapped standard controls: scroll bars and scrolling views, edit boxes with their modes and
// units, spin arrows and steppers, drop lists, list views, trees, tabs and split bars.

#include "UiTestSupport.h"

#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/ControlScrollView.h"
#include "ui/framework/Dialog.h"

#include <string>
#include <vector>

namespace unity_ControlWrappersTest {

using namespace uitest;

namespace {

// These numbers are repeated in the template text below and, for the dialog, in the path
// DIALOG/9002.xml. Changing one here means changing it there, or attaching fails.
constexpr unsigned kListsTemplate = 9002;
constexpr int kBarId = 2000;
constexpr int kListId = 2001;
constexpr int kTabId = 2002;
constexpr int kComboId = 2003;
constexpr int kTreeId = 2004;

// Lays out one window of each class that the wrappers attach to, so that one dialog serves the
// scroll bar, list, tab, drop list and tree tests.
const char* ListsTemplateXml()
{
    return R"(<dialog id="9002" caption="Lists" x="10" y="10" width="300" height="200"
        style="DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU">
  <control class="SCROLLBAR" id="2000" text="" x="280" y="5" width="10" height="150" style="SBS_VERT"/>
  <control class="SysListView32" id="2001" text="" x="5" y="5" width="120" height="80" style="LVS_REPORT | LVS_SHOWSELALWAYS"/>
  <control class="SysTabControl32" id="2002" text="" x="130" y="5" width="140" height="90" style="0"/>
  <control class="COMBOBOX" id="2003" text="" x="5" y="100" width="100" height="80" style="CBS_DROPDOWNLIST"/>
  <control class="SysTreeView32" id="2004" text="" x="130" y="100" width="140" height="80" style="TVS_HASLINES"/>
</dialog>)";
}

// Reads at most 511 characters plus the terminator. The buffer starts zeroed, so a window without
// text gives an empty string.
std::u16string TextOf(HWND window)
{
    char16_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

// A content of a known size, recording where it was asked to look.
class RowsContent : public CZR_ControlScrollViewContent {
public:
    bool Make(CZR_Dialog* dialog, int width, int height)
    {
        // This is the size of the window through which the content is seen. The size of the
        // content itself comes from the two fields below and can be set independently.
        return CreateControlWindow(dialog, 3000, CZR_Rect{0, 0, width, height}, u"STATIC", u"", 0);
    }
    // The unit depends on the view: with a step set for an axis the number counts rows of that
    // step, without one it is pixels. The scroll view test uses it both ways.
    void GetContentSize(int& width, int& height) override
    {
        width = contentWidth;
        height = contentHeight;
    }
    void ScrollTo(int x, int y) override { scrolledTo.push_back({x, y}); }
    // Counts just the calls that ask for a redraw; the others leave no trace.
    void OnScrolled(bool redraw) override { scrolled += redraw ? 1 : 0; }

    int contentWidth = 0;
    int contentHeight = 0;
    int scrolled = 0;
    std::vector<POINT> scrolledTo;
};

} // namespace

// Makes two dialogs but shows only the probe, which the edit box tests give the focus. A test that
// needs visible windows in the other dialog has to show it first. Both outlive the controls
// declared in a test body.
class ControlWrappersTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}, {"DIALOG/9002.xml", ListsTemplateXml()}}));
        ASSERT_TRUE(probe.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
        ASSERT_TRUE(lists.CreateModelessAt(kListsTemplate, nullptr, nullptr));
        ShowWindow(probe.GetWindow(), SW_SHOW);
    }

    CZR_Dialog probe;
    CZR_Dialog lists;
};

// ---- Scroll bars and views ----------------------------------------------------------------------

TEST_F(ControlWrappersTest, ScrollBarLinesStopAtTheEndAndEndScrollFiresNothing)
{
    // The bar is driven in three ways: through messages to its dialog, through HandleScroll and
    // through OnScroll. The same event must report the moves each time.
    CZR_ControlScrollBar bar;
    ASSERT_TRUE(bar.AttachToDialogItem(kBarId, lists.GetWindowPtr(), 0));
    std::vector<long> fired;
    // Only scroll requests show up here. The SetPosition calls move the bar silently, which is why
    // 45 is missing from the expected lists.
    bar.positionEvent.Subscribe([&](long position) { fired.push_back(position); });
    bar.SetRange(50);
    ASSERT_TRUE(bar.SetPosition(45));
    EXPECT_FALSE(bar.SetPosition(51)) << "outside the range is refused, not clamped";
    EXPECT_EQ(bar.GetPosition(), 45);

    // Windows sends scroll messages to a bar's parent, with the bar's handle in lParam. The dialog
    // has to find the control from that handle.
    for (int i = 0; i < 4; ++i)
        SendMessageW(lists.GetWindow(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                     reinterpret_cast<LPARAM>(bar.GetWindow()));
    EXPECT_EQ(fired, (std::vector<long>{46, 47, 48, 49})) << "the dialog hands the bar its requests";
    fired.clear();
    ASSERT_TRUE(bar.SetPosition(45));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(bar.HandleScroll(SB_LINEDOWN));
    EXPECT_EQ(fired, (std::vector<long>{46, 47, 48, 49}));
    fired.clear();
    ASSERT_TRUE(bar.SetPosition(45));
    bar.lineStep = 1;
    // Moves from 45 to 47 without firing, so the first position reported afterwards is 48.
    bar.ScrollBy(2);
    for (int i = 0; i < 4; ++i)
        bar.OnScroll(SB_LINEDOWN);
    EXPECT_EQ(fired, (std::vector<long>{48, 49, 50})) << "three lines from 47, a fourth fires nothing";
    fired.clear();
    // Neither request is handled: both answer false, fire nothing and leave the bar at 50.
    EXPECT_FALSE(bar.HandleScroll(SB_ENDSCROLL));
    EXPECT_FALSE(bar.HandleScroll(SB_TOP));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(bar.GetPosition(), 50);
    // The result is the distance really moved. From 50, a delta of -100 stops at 0, which makes it
    // -50.
    EXPECT_EQ(bar.ScrollBy(-100), -50) << "a delta is clamped";
}

TEST_F(ControlWrappersTest, ScrollViewCountsRowsAndKeepsItsStoredPosition)
{
    CZR_ControlScrollBar bar;
    ASSERT_TRUE(bar.AttachToDialogItem(kBarId, lists.GetWindowPtr(), 0));
    RowsContent content;
    ASSERT_TRUE(content.Make(&lists, 200, 300));
    CZR_ControlScrollView view;
    // The link goes both ways: giving the content its view also makes it that view's content.
    content.SetScrollView(&view);
    EXPECT_EQ(view.content, &content);
    view.verticalBar = &bar;
    // Closes the loop: a request moves the bar, the bar fires, ApplyScrollBars reads the bar, and
    // the content is told through ScrollTo.
    bar.positionEvent.Subscribe([&](long) { view.ApplyScrollBars(); });

    // Ten rows of 96 pixels in a 300-pixel window: 300 / 96 = 3, less one for the remainder.
    view.verticalStep = 96;
    // Two rows therefore count as visible, and the last position is 10 - 2 = 8. No width is set,
    // so the horizontal limit clamps to 0.
    content.contentHeight = 10;
    int maxX = -1, maxY = -1;
    view.GetScrollLimits(maxX, maxY);
    EXPECT_EQ(maxX, 0);
    EXPECT_EQ(maxY, 8);

    // 99 is clamped to 8 before it reaches the bar, and the content is asked to redraw once.
    view.UpdateScrollBars(0, 99);
    EXPECT_EQ(content.scrolled, 1);
    int x = -1, y = -1;
    view.GetScrollPosition(x, y);
    EXPECT_EQ(y, 8) << "clamped to the last row";
    EXPECT_EQ(bar.GetPosition(), 8);

    // Stores 3 in the view as well as moving the bar. As long as the stored value holds, it wins
    // over the bar, even after the bar has moved to 6.
    view.SetScrollPosition(0, 3);
    EXPECT_EQ(bar.GetPosition(), 3);
    ASSERT_TRUE(bar.SetPosition(6)) << "the user moves the bar";
    view.GetScrollPosition(x, y);
    EXPECT_EQ(y, 3) << "the stored position holds until UpdateScrollBars";
    // Ends the hold of the stored 3. It sets 5, and the bar's later move to 6 is then what the
    // view reports.
    view.UpdateScrollBars(0, 5);
    ASSERT_TRUE(bar.SetPosition(6));
    view.GetScrollPosition(x, y);
    EXPECT_EQ(y, 6) << "after UpdateScrollBars the bar is read again";

    content.scrolledTo.clear();
    // One line from 6 gives 7, and the subscription above carries it to the content as a single
    // ScrollTo.
    bar.OnScroll(SB_LINEDOWN);
    ASSERT_EQ(content.scrolledTo.size(), 1u);
    EXPECT_EQ(content.scrolledTo[0].y, 7);

    // Content smaller than the window: everything clamps to 0.
    content.contentHeight = 1;
    // Two rows fit and there is one, so 1 - 2 = -1 becomes 0.
    view.GetScrollLimits(maxX, maxY);
    EXPECT_EQ(maxY, 0);

    // Without bars the view still clamps and stores, and answers 0, 0 once the store lapses.
    CZR_ControlScrollView bare;
    // The content now belongs to a view with neither bars nor steps, so sizes are pixels: 500 wide
    // in a 200-pixel window leaves 300, and the request for 1000 is cut to that.
    content.SetScrollView(&bare);
    content.contentWidth = 500;
    bare.SetScrollPosition(1000, 0);
    bare.GetScrollPosition(x, y);
    EXPECT_EQ(x, 300);
    // Drops the stored 300. With no bar to hold the 10 passed here, the answer is 0.
    bare.UpdateScrollBars(10, 0);
    bare.GetScrollPosition(x, y);
    EXPECT_EQ(x, 0);
}

// ---- Edit boxes ------------------------------------------------------------------------------------

struct KeystrokeCase {
    int mode;
    const char16_t* text;
    // The selection made before typing. The end is exclusive: 0 to 1 covers the first character,
    // and equal values place just the caret.
    int selStart;
    int selEnd;
    const char16_t* typed;
    const char16_t* expected;
    // One beep for each character that is refused: typing "a." into a box that takes neither gives
    // 2.
    int beeps;
};

TEST_F(ControlWrappersTest, TypedCharactersFollowTheMode)
{
    // A second sign or point is judged against what remains once the selection is replaced. In
    // mode 5 with "1.5", selecting 1 to 2 removes the point, so a new one is taken; selecting 2 to
    // 3 leaves it, so the new one is refused. Mode 3 allows one minus, at any place; mode 5 does
    // not limit them; mode 6 takes none. Mode 7 refuses a digit at the very start but takes it
    // after other characters.
    const KeystrokeCase cases[] = {
        {3, u"12", 2, 2, u"-", u"12-", 0},   {3, u"12-", 3, 3, u"-", u"12-", 1},
        {3, u"-12", 0, 1, u"-", u"-12", 0}, // the selected sign is replaced
        {3, u"12", 2, 2, u"a.", u"12", 2},   {5, u"1.5", 3, 3, u".", u"1.5", 1},
        {5, u"1.5", 0, 3, u".", u".", 0},    {5, u"1.5", 2, 3, u".", u"1.5", 1},
        {5, u"1.5", 1, 2, u".", u"1.5", 0}, // the selected point is replaced
        {5, u"1-", 2, 2, u"-", u"1--", 0},   {6, u"2", 1, 1, u"-", u"2", 1},
        {6, u"2", 1, 1, u".25", u"2.25", 0}, {7, u"", 0, 0, u"1", u"", 1},
        {7, u"", 0, 0, u"_a1", u"_a1", 0},   {7, u"ab", 0, 0, u"9", u"ab", 1},
    };
    CZR_ControlEditBox box;
    ASSERT_TRUE(box.AttachToDialogItem(kEditId, probe.GetWindowPtr(), 0));
    HWND edit = box.GetWindow();
    for (const KeystrokeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " text " << WideToNarrow(c.text) << " typed "
                                        << WideToNarrow(c.typed));
        box.SetMode(c.mode);
        // The text goes in before the selection, because setting an edit control's text resets its
        // selection.
        ASSERT_TRUE(box.SetText(c.text, false));
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        // The beep counter runs on across cases, so the difference is what counts.
        const int before = headless->BeepCount();
        headless->TypeText(c.typed);
        PumpMessagesUntilIdle();
        EXPECT_EQ(TextOf(edit), c.expected);
        EXPECT_EQ(headless->BeepCount() - before, c.beeps);
    }
}

TEST_F(ControlWrappersTest, ClipboardKeysReachAnUnsignedBox)
{
    CZR_ControlEditBox box;
    ASSERT_TRUE(box.AttachToDialogItem(kEditId, probe.GetWindowPtr(), 0));
    // Ctrl+C, Ctrl+V and Ctrl+X also arrive at an edit control as control characters, which are
    // not digits. The digit filter has to let them through, without a beep, or the clipboard keys
    // would stop working.
    box.SetMode(CZR_ControlEditBox::kUnsigned);
    HWND edit = box.GetWindow();
    ASSERT_TRUE(box.SetText(u"1234", false));
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    const int before = headless->BeepCount();
    headless->PressKey('C', {VK_CONTROL});
    // Drops the selection and puts the caret at the end. Otherwise the paste would replace "1234"
    // with itself and the text would not grow.
    headless->PressKey(VK_END);
    headless->PressKey('V', {VK_CONTROL});
    PumpMessagesUntilIdle();
    EXPECT_EQ(TextOf(edit), u"12341234");
    // Cutting the first four of "12341234" leaves the second "1234".
    SendMessageW(edit, EM_SETSEL, 0, 4);
    headless->PressKey('X', {VK_CONTROL});
    PumpMessagesUntilIdle();
    EXPECT_EQ(TextOf(edit), u"1234");
    EXPECT_EQ(headless->BeepCount(), before);
}

TEST_F(ControlWrappersTest, MeasureBoxesConvertWhatIsTypedAndReadTheirOwnTexts)
{
    CZR_ControlEditBoxMeasure box;
    ASSERT_TRUE(box.AttachToDialogItem(kEditId, probe.GetWindowPtr(), 0));
    HWND edit = box.GetWindow();
    box.SetUnit(2, false);
    ASSERT_TRUE(box.SetDouble(10, 0, 2, false));
    EXPECT_EQ(TextOf(edit), u"10.00 mm");
    // A percentage is taken of the value already in the box: 50 % of 10.00 is 5.00. This step
    // depends on the one before it.
    ASSERT_TRUE(box.SetText(u"50 %", true));
    EXPECT_EQ(TextOf(edit), u"5.00 mm");
    ASSERT_TRUE(box.SetText(u"1 in", true));
    EXPECT_EQ(TextOf(edit), u"25.40 mm");
    ASSERT_TRUE(box.SetText(u"1 inch", true));
    EXPECT_EQ(TextOf(edit), u"25.40 mm");
    ASSERT_TRUE(box.SetText(u"0.001 m", true));
    EXPECT_EQ(TextOf(edit), u"1.00 mm");
    // A number without a unit is taken in the box's own unit.
    ASSERT_TRUE(box.SetText(u"3", true));
    EXPECT_EQ(TextOf(edit), u"3.00 mm");
    for (const char16_t* notANumber : {u"nan", u"inf mm", u"0x10", u"abc"}) {
        // SetText turns text that is no number into 0.00 mm, which could then be read. To see
        // GetDouble refuse it, the raw text is written past the box with SetWindowTextW.
        ASSERT_TRUE(box.SetText(notANumber, true));
        EXPECT_EQ(TextOf(edit), u"0.00 mm") << WideToNarrow(notANumber);
        SetWindowTextW(edit, notANumber);
        double value = -1;
        EXPECT_FALSE(box.GetDouble(value)) << WideToNarrow(notANumber);
    }

    // Every unit reads its own text back.
    for (int unit = 0; unit <= 7; ++unit) {
        // What SetDouble writes, including any unit text it adds, must be understood by GetDouble
        // in the same box.
        SCOPED_TRACE(unit);
        box.SetUnit(unit, false);
        ASSERT_TRUE(box.SetDouble(2.5, 0, 2, false));
        double value = 0;
        ASSERT_TRUE(box.GetDouble(value)) << WideToNarrow(TextOf(edit));
        EXPECT_DOUBLE_EQ(value, 2.5);
    }

    // The metre is the metre in every direction.
    const struct {
        int from, to;
        double value, expected;
    } conversions[] = {{6, 1, 1, 39.3701}, {6, 2, 1, 1000}, {6, 3, 1, 100}, {2, 6, 1000, 1},
                       {7, 1, 1, 12},      {1, 4, 1, 72},   {3, 2, 1, 10},  {4, 1, 72, 1}};
    for (const auto& c : conversions) {
        double out = 0;
        // The tolerance of 1e-3 leaves room for the rounded 39.3701 in the table.
        ASSERT_TRUE(CZR_ControlEditBoxMeasure::ConvertUnit(c.value, c.from, c.to, 0, out));
        EXPECT_NEAR(out, c.expected, 1e-3) << c.from << " to " << c.to;
    }
    box.SetUnit(5, false);
    SetWindowTextW(edit, u"3 mm");
    double value = 0;
    EXPECT_FALSE(box.GetDouble(value)) << "another unit cannot be read by a percentage box";

    // Changing the unit with conversion shows the value in the new unit.
    box.SetUnit(1, false);
    ASSERT_TRUE(box.SetDouble(2, 0, 2, false));
    // True converts the value along with the unit: 2 x 25.4 = 50.80. The earlier calls pass false
    // and then set a value of their own.
    box.SetUnit(2, true);
    EXPECT_EQ(TextOf(edit), u"50.80 mm");

    // A document's unit gives the box unit and the factor from inches; another leaves both.
    const struct {
        int documentUnit, unit;
        double factor;
        bool known;
    } documentUnits[] = {{0, 1, 1.0, true}, {1, 2, 25.4, true}, {2, 3, 2.54, true}, {3, 7, 9.0, false}, {-1, 7, 9.0, false}};
    for (const auto& c : documentUnits) {
        // 7 and 9.0 are markers that none of the known document units produces. Finding them
        // unchanged for 3 and -1 proves that neither output was written.
        int unit = 7;
        double factor = 9.0;
        EXPECT_EQ(CZR_ControlEditBoxMeasure::UnitOfDocument(c.documentUnit, unit, factor), c.known);
        EXPECT_EQ(unit, c.unit) << c.documentUnit;
        EXPECT_EQ(factor, c.factor) << c.documentUnit;
    }
}

TEST_F(ControlWrappersTest, SpinArrowsStepWithinTheRangeAndAlwaysFire)
{
    CZR_ControlEditBox box;
    ASSERT_TRUE(box.AttachToDialogItem(kEditId, probe.GetWindowPtr(), 0));
    // The arguments are the lowest value, the highest value and the step.
    box.AddSpinArrows(0, 100, 1);
    ASSERT_NE(box.GetSpinArrows(), nullptr);
    HWND arrows = box.GetSpinArrows()->GetArrowsWindow();
    ASSERT_TRUE(IsWindow(arrows));
    // The arrows are a child of the edit window, not of the dialog. Their notifications therefore
    // go to the edit window, which is where the test sends one below.
    EXPECT_EQ(GetParent(arrows), box.GetWindow());
    int changes = 0;
    box.changeEvent.Subscribe([&](CZR_ControlEditBox*) { ++changes; });

    box.SetMode(CZR_ControlEditBox::kDecimal);
    ASSERT_TRUE(box.SetText(u"99.5", false));
    // 99.5 + 1 would be 100.5 and stops at 100.00. The next step leaves the text as it is but
    // still fires, which makes 2 changes.
    box.Step(1);
    EXPECT_EQ(TextOf(box.GetWindow()), u"100.00");
    box.Step(1);
    EXPECT_EQ(TextOf(box.GetWindow()), u"100.00");
    EXPECT_EQ(changes, 2);

    // The arrows' own notification steps the box.
    NMUPDOWN down;
    down.hdr.hwndFrom = arrows;
    down.hdr.code = UDN_DELTAPOS;
    // For these arrows a delta of -1 lowers the value: 100 becomes 99. The stepper control reads
    // the sign the other way round.
    down.iDelta = -1;
    SendMessageW(box.GetWindow(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&down));
    EXPECT_EQ(TextOf(box.GetWindow()), u"99.00");
    EXPECT_EQ(changes, 3);

    box.SetMode(CZR_ControlEditBox::kSigned);
    ASSERT_TRUE(box.SetText(u"1", false));
    // Goes from 1 to 0, and the second step stops there. Both fire, so the count reaches 5 before
    // the text box's step makes it 6.
    box.Step(-1);
    box.Step(-1);
    EXPECT_EQ(TextOf(box.GetWindow()), u"0");

    box.SetMode(CZR_ControlEditBox::kText);
    ASSERT_TRUE(box.SetText(u"words", false));
    box.Step(1);
    EXPECT_EQ(TextOf(box.GetWindow()), u"words");
    EXPECT_EQ(changes, 6) << "a text box's step changes nothing and still fires";
}

TEST_F(ControlWrappersTest, ValuesAreReadAsPlainDecimals)
{
    CZR_ControlEditBox box;
    ASSERT_TRUE(box.AttachToDialogItem(kEditId, probe.GetWindowPtr(), 0));
    // Leading spaces and trailing letters are tolerated, so " 7px" reads as 7. "0x10" is refused
    // outright instead of being read as the 0 in front of the x.
    const struct {
        const char16_t* text;
        bool readable;
        double value;
    } cases[] = {{u"12.5", true, 12.5}, {u"-3", true, -3},   {u" 7px", true, 7}, {u"nan", false, 0},
                 {u"inf", false, 0},    {u"0x10", false, 0}, {u"", false, 0},    {u".5", true, 0.5}};
    for (const auto& c : cases) {
        ASSERT_TRUE(box.SetText(c.text, false));
        double value = -99;
        EXPECT_EQ(box.GetDouble(value), c.readable) << WideToNarrow(c.text);
        if (c.readable) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    ASSERT_TRUE(box.SetText(u"42abc", false));
    EXPECT_EQ(box.GetIntegerValue(), 42);
    // An integer is read up to the first character that does not fit; a text without a number
    // at its start is not read at all, and the value asked for stays as it was.
    const struct {
        // One sign is allowed, so "+3x" gives 3 while "--5" holds no number. A number too large
        // for an int stops at INT32_MAX and still counts as read.
        const char16_t* text;
        bool readable;
        int value;
    } integers[] = {{u"12", true, 12},    {u" -7", true, -7}, {u"+3x", true, 3}, {u"--5", false, 0},
                    {u"abc", false, 0},   {u"-", false, 0},   {u" ", false, 0},  {u"", false, 0},
                    {u"99999999999", true, INT32_MAX}};
    for (const auto& c : integers) {
        ASSERT_TRUE(box.SetText(c.text, false));
        // -99 is none of the expected values, so it shows whether GetInteger wrote anything.
        // GetIntegerValue answers 0 where GetInteger refuses, so it cannot tell a real 0 from text
        // without a number.
        int value = -99;
        EXPECT_EQ(box.GetInteger(value), c.readable) << WideToNarrow(c.text);
        EXPECT_EQ(value, c.readable ? c.value : -99) << WideToNarrow(c.text);
        EXPECT_EQ(box.GetIntegerValue(), c.value) << WideToNarrow(c.text);
    }
    ASSERT_TRUE(box.SetDouble(3.14159, 0, 3, false));
    EXPECT_EQ(TextOf(box.GetWindow()), u"3.142");
    // The second argument is the least width: "3.0" takes three characters and is padded with
    // three spaces to six.
    ASSERT_TRUE(box.SetDouble(3, 6, 1, false));
    EXPECT_EQ(TextOf(box.GetWindow()), u"   3.0");
}

TEST_F(ControlWrappersTest, StepperReportsToItsDialogOrThroughItsEvent)
{
    // Overrides OnStep to record each id and step. A stepper inside a dialog reports here; one
    // under a plain window has just its event.
    struct SteppedDialog : CZR_Dialog {
        bool OnStep(int id, int step) override
        {
            steps.push_back({id, step});
            return true;
        }
        std::vector<std::pair<int, int>> steps;
    } dialog;
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    CZR_ControlStepper stepper;
    ASSERT_TRUE(stepper.AttachToDialogItem(kStepperId, dialog.GetWindowPtr(), 0));
    NMUPDOWN up;
    up.hdr.hwndFrom = stepper.GetWindow();
    up.hdr.code = UDN_DELTAPOS;
    // The sign is turned round: a delta of -1 reaches the dialog as step 1, and a delta of 1 as
    // step -1.
    up.iDelta = -1;
    EXPECT_TRUE(stepper.HandleNotify(0, &up.hdr));
    up.iDelta = 1;
    EXPECT_TRUE(stepper.HandleNotify(0, &up.hdr));
    EXPECT_EQ(dialog.steps, (std::vector<std::pair<int, int>>{{kStepperId, 1}, {kStepperId, -1}}));

    // Under a plain window the click event reports.
    HWND plain = TopLevel(u"Plain");
    // For a child window the menu argument carries its id. This 7 is what AttachToDialogItem looks
    // for below.
    HWND updown = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 16, 20, plain,
                                  reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(updown);
    // AttachToDialogItem takes the address of the parent's handle, so the handle needs a variable.
    // It is declared before the stepper and so outlives it.
    HWND owner = plain;
    CZR_ControlStepper loose;
    ASSERT_TRUE(loose.AttachToDialogItem(7, &owner, 0));
    int clicks = 0;
    loose.clickEvent.Subscribe([&](CZR_ControlStepper* s) { clicks += s->GetLastStep(); });
    up.hdr.hwndFrom = updown;
    // A delta of 0 counts as a step of 1, so the sum of the steps becomes 1.
    up.iDelta = 0;
    loose.HandleNotify(0, &up.hdr);
    EXPECT_EQ(clicks, 1);
}

// ---- Lists, trees, tabs, split bars ------------------------------------------------------------------

TEST_F(ControlWrappersTest, ListViewSelectionAndCheckStates)
{
    CZR_ControlListView list;
    ASSERT_TRUE(list.AttachToDialogItem(kListId, lists.GetWindowPtr(), 0));
    ListViewColumn column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.width = 80;
    (void)column.title.Assign(u"Name");
    EXPECT_EQ(list.InsertColumn(0, column), 0);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetSelectedIndex(), -1);

    for (int i = 0; i < 7; ++i) {
        std::u16string text = u"item " + NarrowToWide(std::to_string(i));
        ListViewItem item;
        // kCheckState is the wrapper's own mask bit, set beside the usual LVIF flags. Without it
        // the checked field would not be asked for.
        item.mask = LVIF_TEXT | LVIF_PARAM | ListViewItem::kCheckState;
        item.item = i;
        // The string lasts for one pass of this loop. The list must hold its own copy by the time
        // the texts are read back below.
        item.text = text.data();
        item.parameter = 100 + i;
        item.checked = i % 2 == 1;
        EXPECT_EQ(list.InsertItem(item), i);
    }
    for (int i = 0; i < 7; ++i) {
        char16_t buffer[64] = {};
        ListViewItem read;
        read.mask = LVIF_TEXT | LVIF_PARAM | ListViewItem::kCheckState;
        read.item = i;
        read.text = buffer;
        read.textLength = 64;
        // Preset to the opposite of what is expected, so that a GetItem that leaves the field
        // alone fails for every row.
        read.checked = i % 2 == 0;
        ASSERT_TRUE(list.GetItem(read));
        EXPECT_EQ(read.checked, i % 2 == 1) << i;
        EXPECT_EQ(read.parameter, 100 + i);
        EXPECT_EQ(std::u16string(read.text), u"item " + NarrowToWide(std::to_string(i)));
    }
    ListViewItem change;
    change.mask = ListViewItem::kCheckState | ListViewItem::kRedraw;
    change.item = 0;
    change.checked = true;
    ASSERT_TRUE(list.SetItem(change));
    change.checked = false;
    ASSERT_TRUE(list.GetItem(change));
    EXPECT_TRUE(change.checked);

    for (int index : {2, 5}) {
        LVITEMW state;
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageW(list.GetWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    }
    // GetSelectedItems is given no size, so the array must have room for every selected row; 8 is
    // enough for the 7 rows here.
    int selected[8] = {};
    ASSERT_EQ(list.GetSelectedItems(selected), 2);
    // The indices come highest first, whereas GetSelectedIndex gives the lowest selected row. With
    // a null array the call just counts.
    EXPECT_EQ(selected[0], 5);
    EXPECT_EQ(selected[1], 2);
    EXPECT_EQ(list.GetSelectedItems(nullptr), 2);
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetSelectedItems(nullptr), 0);

    // Without a window the calls fail with -1 or false.
    CZR_ControlListView unattached;
    EXPECT_EQ(unattached.InsertColumn(0, column), -1);
    EXPECT_FALSE(unattached.DeleteAllItems());
}

TEST_F(ControlWrappersTest, SelectingATabShowsItsPageOnlyAndFiresOnce)
{
    // IsWindowVisible is true only if all parents are visible too, and the fixture leaves this
    // dialog hidden.
    ShowWindow(lists.GetWindow(), SW_SHOW);
    CZR_ControlTab tab;
    ASSERT_TRUE(tab.AttachToDialogItem(kTabId, lists.GetWindowPtr(), 0));
    std::vector<HWND> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(TopLevel(u"page", 0, 0, 60, 40));
        // The page starts as a top-level window. It becomes a child by style first, and InsertPage
        // then makes the tab its parent.
        SetWindowLongPtrW(pages.back(), GWL_STYLE, WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(tab.InsertPage(pages.back(), u"Page"), i);
        EXPECT_EQ(GetParent(pages.back()), tab.GetWindow());
    }
    int fired = 0;
    tab.pageChangeEvent.Subscribe([&](CZR_ControlTab& t) {
        EXPECT_EQ(&t, &tab);
        ++fired;
    });
    EXPECT_TRUE(tab.SelectPage(1));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(IsWindowVisible(pages[0]));
    EXPECT_TRUE(IsWindowVisible(pages[1]));
    EXPECT_FALSE(IsWindowVisible(pages[2]));
    EXPECT_EQ(SendMessageW(tab.GetWindow(), TCM_GETCURSEL, 0, 0), 1);

    RECT first{};
    SendMessageW(tab.GetWindow(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // Page 2 is hidden at this point, so this also shows that pages are placed whether or not they
    // are selected: at the left edge of the first tab and one pixel below it.
    RECT page{};
    GetWindowRect(pages[2], &page);
    POINT origin{page.left, page.top};
    ScreenToClient(tab.GetWindow(), &origin);
    EXPECT_EQ(origin.x, first.left);
    EXPECT_EQ(origin.y, first.bottom + 1);
    EXPECT_EQ(page.right - page.left, 60) << "moved, not resized";
    // The title is given as a string number here. If no such string exists, no page is added and
    // the result is -1.
    EXPECT_EQ(tab.AddPageWindow(pages[0], 987654), -1) << "a missing title string";
}

TEST_F(ControlWrappersTest, DropListsAndTrees)
{
    CZR_ControlDropList drop;
    ASSERT_TRUE(drop.AttachToDialogItem(kComboId, lists.GetWindowPtr(), 0));
    EXPECT_EQ(drop.AddString(u"Alpha"), 0);
    EXPECT_EQ(drop.AddString(u"Beta"), 1);
    EXPECT_EQ(drop.AddString(u"Gamma"), 2);
    // Takes "Gamma" away again, which leaves the 2 entries counted below.
    EXPECT_TRUE(drop.RemoveLast());
    WideStringBuffer text;
    // With nothing selected the index is -1, even though a buffer was passed for the text.
    EXPECT_EQ(drop.GetSelection(&text), -1);
    EXPECT_TRUE(drop.SetSelection(1));
    EXPECT_EQ(drop.GetSelection(&text), 1);
    EXPECT_TRUE(text.Equals(u"Beta", true));
    EXPECT_EQ(SendMessageW(drop.GetWindow(), CB_GETCOUNT, 0, 0), 2);

    struct Tree : CZR_ControlTree {
        // Orders items by their lParam, ascending. SortChildren relies on the sign of the result.
        int Compare(LPARAM a, LPARAM b, LPARAM) override { return static_cast<int>(a - b); }
        void OnItemSelected(HTREEITEM item) override { selected.push_back(item); }
        void OnItemActivated(HTREEITEM item) override { activated.push_back(item); }
        std::vector<HTREEITEM> selected, activated;
    } tree;
    ASSERT_TRUE(tree.AttachToDialogItem(kTreeId, lists.GetWindowPtr(), 0));
    std::vector<HTREEITEM> items;
    // Inserted out of order: items[0] has value 3, items[1] has 1 and items[2] has 2. After
    // sorting, the first in the tree must be items[1].
    for (int value : {3, 1, 2}) {
        std::u16string label = NarrowToWide(std::to_string(value));
        TVINSERTSTRUCTW insert;
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = label.data();
        insert.item.lParam = value;
        items.push_back(reinterpret_cast<HTREEITEM>(
            SendMessageW(tree.GetWindow(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert))));
    }
    ASSERT_TRUE(tree.SortChildren(TVI_ROOT));
    auto first = reinterpret_cast<HTREEITEM>(SendMessageW(tree.GetWindow(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(first, items[1]) << "sorted by the tree's own comparison";

    EXPECT_TRUE(tree.SelectItem(items[2]));
    EXPECT_EQ(tree.GetSelectedItem(), items[2]);
    NMTREEVIEWW changed;
    changed.hdr.hwndFrom = tree.GetWindow();
    changed.hdr.code = TVN_SELCHANGEDW;
    changed.itemNew.hItem = items[0];
    // False here does not mean ignored: OnItemSelected has run with items[0]. The next two calls,
    // with another id and with a null header, answer false as well but record nothing.
    EXPECT_FALSE(tree.HandleNotify(kTreeId, &changed.hdr));
    EXPECT_FALSE(tree.HandleNotify(kTreeId + 1, &changed.hdr)) << "another control's notification";
    EXPECT_FALSE(tree.HandleNotify(kTreeId, nullptr));
    EXPECT_EQ(tree.selected, std::vector<HTREEITEM>{items[0]});
    NMHDR click;
    click.hwndFrom = tree.GetWindow();
    click.code = NM_DBLCLK;
    // A double-click header names no item, so the tree reports its current selection. That is
    // items[2], chosen by SelectItem above, and not the items[0] of the notification made by hand.
    tree.HandleNotify(kTreeId, &click);
    EXPECT_EQ(tree.activated, std::vector<HTREEITEM>{items[2]});

    char16_t renamed[] = u"renamed";
    TreeItemText rename;
    rename.flags = 1;
    rename.item = items[0];
    rename.text = renamed;
    EXPECT_TRUE(tree.SetItemText(rename));
    char16_t buffer[32] = {};
    TVITEMW read;
    read.mask = TVIF_TEXT | TVIF_HANDLE;
    read.hItem = items[0];
    read.pszText = buffer;
    read.cchTextMax = 32;
    SendMessageW(tree.GetWindow(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(std::u16string(buffer), u"renamed");
    EXPECT_TRUE(tree.DeleteItem(items[0]));
}

TEST_F(ControlWrappersTest, SplitBarsTakeIdsFromTheSharedCounterAndPaintTheirEdges)
{
    // The counter is shared by all split bars. Without the reset the ids would depend on which
    // tests ran before.
    CZR_ControlSplitBar::ResetIdCounterForTesting();
    CZR_ControlSplitBar first;
    CZR_ControlSplitBar second;
    HWND panel = TopLevel(u"Panel");
    // This bar is 8 wide and 100 high; the second is 100 wide and 8 high. The pixel checks below
    // follow from these sizes.
    ASSERT_TRUE(first.Create(CZR_Rect{10, 10, 18, 110}, panel));
    ASSERT_TRUE(second.Create(CZR_Rect{30, 10, 130, 18}, panel));
    EXPECT_EQ(first.GetControlId(), 10001);
    EXPECT_EQ(second.GetControlId(), 10002);
    EXPECT_EQ(CZR_Control::FromWindow(first.GetWindow()), &first);
    // Set before the painting, because it decides which way the edges run. The second bar is then
    // shaded from top to bottom, the first from left to right.
    second.orientation = 0;

    InvalidateRect(first.GetWindow(), nullptr, TRUE);
    InvalidateRect(second.GetWindow(), nullptr, TRUE);
    PumpMessagesUntilIdle();
    UpdateWindow(first.GetWindow());
    COLORREF c = 0;
    // Across the 8 columns of the first bar, 0 and 1 are the light edge, 6 and 7 the dark one, and
    // 4 lies on the plain face between them. In the second bar the same dark outer line is found
    // at row 7.
    ASSERT_TRUE(GetWindowPixel(first.GetWindow(), 0, 50, &c));
    EXPECT_EQ(c, RGB(227, 227, 227));
    ASSERT_TRUE(GetWindowPixel(first.GetWindow(), 1, 50, &c));
    EXPECT_EQ(c, RGB(255, 255, 255));
    ASSERT_TRUE(GetWindowPixel(first.GetWindow(), 7, 50, &c));
    EXPECT_EQ(c, RGB(105, 105, 105));
    ASSERT_TRUE(GetWindowPixel(first.GetWindow(), 6, 50, &c));
    EXPECT_EQ(c, RGB(160, 160, 160));
    ASSERT_TRUE(GetWindowPixel(first.GetWindow(), 4, 50, &c));
    EXPECT_EQ(c, GetSysColor(COLOR_MENU));
    ASSERT_TRUE(GetWindowPixel(second.GetWindow(), 50, 7, &c));
    EXPECT_EQ(c, RGB(105, 105, 105));

    // A drag: captured between press and release.
    SendMessageW(first.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 40));
    EXPECT_TRUE(first.IsDragging());
    EXPECT_EQ(GetCapture(), first.GetWindow());
    // The release has to give the capture back. If the bar kept it, mouse input would go on being
    // sent to the bar after the drag.
    SendMessageW(first.GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(3, 60));
    EXPECT_FALSE(first.IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace unity_ControlWrappersTest
