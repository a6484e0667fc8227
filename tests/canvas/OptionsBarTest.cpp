// The tool options bar: which section each tool shows, the show/hide protocol, and what the
// sections store for what is typed, stepped or chosen, hostile texts included.

#include "BarsFixture.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace unity_OptionsBarTest {

namespace {

using namespace barstest;

// Reaches the sections by their number in the bar and the controls by dialog id. Tests either
// choose a tool through the host or call a section's handlers directly, then compare the control
// texts with the shared preferences, the document or what the host recorded. Values typed in one
// step are still stored in the next, so the order of steps within a test matters.
class CanvasOptionsBarTest : public BarsTest {
protected:
    // Item and Type use the result without a null check, so they need a number for which the bar
    // has a section.
    CZR_NuboFooterSectionUI* Section(int number) { return optionsBar->GetSectionForNumber(number); }

    HWND Item(int number, int item) { return GetDlgItem(Section(number)->GetWindow(), item); }

    std::u16string Text(HWND window)
    {
        // Holds up to 511 characters and the terminator; a longer text would come back cut.
        char16_t buffer[512] = {};
        GetWindowTextW(window, buffer, 511);
        return buffer;
    }

    // Shows the section afresh (another section first, so it refreshes).
    void Show(int number)
    {
        // Asking for the number already shown would leave the old texts standing. Going through 0
        // makes the second call a real change.
        optionsBar->ShowSection(0);
        optionsBar->ShowSection(number);
    }

    // Types the text into the box and commits it as losing the focus does.
    void Type(int number, int item, const std::u16string& text)
    {
        HWND box = Item(number, item);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(box);
        SetWindowTextW(box, text.c_str());
        // Setting the text alone stores nothing: the section reads the box when this notification
        // arrives.
        Section(number)->OnControlNotify(0, box);
        Pump();
    }

    // The visible children of the bar's window: the shown section, nothing else.
    std::vector<HWND> VisibleSections()
    {
        std::vector<HWND> shown;
        // Walks the bar's direct children, so the controls inside a section aren't counted.
        // IsWindowVisible also wants every parent visible, so the bar itself must be on show.
        for (HWND child = GetWindow(optionsBar->GetWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                shown.push_back(child);
        return shown;
    }
};

TEST_F(CanvasOptionsBarTest, EachToolShowsItsSection)
{
    struct Case {
        int tool;
        int section;
        int childId; // 2965: the empty section
    };
    // Several sections share the child id 2965, so the id can't tell them apart; the section
    // number and the comparison of window handles do that.
    const Case cases[] = {
        {0, 1, 2966},   {1, 2, 2967},   {2, 3, 2965},   {4, 27, 2990},  {6, 4, 2968},   {8, 6, 2965},
        {9, 5, 2974},   {10, 12, 2965}, {11, 11, 2965}, {13, 13, 2985}, {14, 7, 2979},  {15, 14, 2965},
        {16, 8, 2978},  {17, 9, 2980},  {18, 10, 2965}, {19, 15, 2981}, {20, 25, 2984}, {21, 16, 2965},
        {22, 18, 2965}, {23, 19, 2976}, {24, 22, 2965}, {25, 21, 2965}, {26, 17, 2975}, {27, 20, 2977},
        {28, 24, 2988}, {29, 26, 2989}, {30, 23, 2205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Makes the other tools start from the ruler's section: one that left the bar alone would
        // still show the ruler's number and fail.
        host.SelectTool(kToolRuler, false);
        host.SelectTool(c.tool, false);
        EXPECT_EQ(optionsBar->GetShownNumber(), c.section);
        const std::vector<HWND> shown = VisibleSections();
        // Exactly one visible child means that the previous section was hidden, not merely
        // covered.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(GetDlgCtrlID(shown[0]), c.childId);
        EXPECT_EQ(shown[0], optionsBar->GetShownSection()->GetWindow());
        RECT bar{}, page{};
        ::GetClientRect(optionsBar->GetWindow(), &bar);
        ::GetClientRect(shown[0], &page);
        // A client rectangle starts at 0, 0, so equal right and bottom values mean that the
        // section fills the bar.
        EXPECT_EQ(page.right, bar.right);
        EXPECT_EQ(page.bottom, bar.bottom);
    }
    // The vertical text and zoom-out tools leave the bar as it was.
    host.SelectTool(kToolStencilBridge, false);
    host.SelectTool(kToolTextVert, false);
    host.SelectTool(kToolZoomOut, false);
    EXPECT_EQ(optionsBar->GetShownNumber(), 24);
    // 0 hides the section and shows nothing.
    optionsBar->ShowSection(0);
    EXPECT_TRUE(VisibleSections().empty());
    EXPECT_EQ(optionsBar->GetShownSection(), nullptr);
}

TEST_F(CanvasOptionsBarTest, TheShownNumberAgainDoesNotRefreshAndTheBarFollowsItsSize)
{
    GetNuboPreferences().shape_star_pts = 7;
    Show(19);
    EXPECT_EQ(Text(Item(19, 1933)), u"7");
    // Changed behind the bar's back: the next call names the section already shown and keeps the
    // 7, and only the detour through 0 in Show brings the 9.
    GetNuboPreferences().shape_star_pts = 9;
    optionsBar->ShowSection(19);
    EXPECT_EQ(Text(Item(19, 1933)), u"7");
    Show(19);
    EXPECT_EQ(Text(Item(19, 1933)), u"9");
    // SWP_NOMOVE makes the two zeros for the position count for nothing. The section must take the
    // full 640 x 48, so the bar has no border that would make its client area smaller.
    SetWindowPos(optionsBar->GetWindow(), nullptr, 0, 0, 640, 48, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT page{};
    ::GetClientRect(Section(19)->GetWindow(), &page);
    EXPECT_EQ(page.right, 640);
    EXPECT_EQ(page.bottom, 48);
}

TEST_F(CanvasOptionsBarTest, ShowSectionBeforeCreateStoresTheNumberOnly)
{
    // Not created yet, so it has no windows to show.
    CZR_NuboFooterUI4 early(&host);
    early.ShowSection(19);
    EXPECT_EQ(early.GetShownNumber(), 19);
    EXPECT_EQ(early.GetShownSection(), nullptr);
    // For a WS_CHILD window the menu argument carries the control id, here 1899. The control is
    // put into the parent before Create is called.
    HWND place = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 500, 40, parent,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(1899)), nullptr, nullptr);
    ASSERT_TRUE(place);
    ASSERT_TRUE(early.Create(parent));
    // 19 was stored before Create, so it counts as already shown and the call does nothing,
    // although there are windows now. It takes another number, 20, to put up a section.
    early.ShowSection(19);
    EXPECT_EQ(early.GetShownSection(), nullptr);
    early.ShowSection(20);
    ASSERT_NE(early.GetShownSection(), nullptr);
    EXPECT_EQ(early.GetShownSection(), early.GetSectionForNumber(20));
    // A plain bar has no pen section: its number shows nothing.
    CZR_NuboFooterUI plain(&host);
    CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 500, 40, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1899)), nullptr, nullptr);
    ASSERT_TRUE(plain.Create(parent));
    plain.ShowSection(19);
    plain.ShowSection(5);
    // The number is stored even though no section goes with it, and whatever 19 put up is no
    // longer the shown section.
    EXPECT_EQ(plain.GetShownNumber(), 5);
    EXPECT_EQ(plain.GetShownSection(), nullptr);
}

TEST_F(CanvasOptionsBarTest, TypedValuesAndWhatIsStored)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    host.document->SetUnits(1); // millimetres
    // Lengths are stored in inches whatever the document's units are: 0.25 is shown as 0.25 * 25.4
    // = 6.350 mm.
    p.brush_thick = 0.25;
    Show(8);
    EXPECT_EQ(Text(Item(8, 1926)), u"6.350 mm");
    struct Case {
        int section;
        int item;
        std::u16string typed;
        // Points into the shared preferences, so it sees each store as soon as it happens.
        double* stored;
        double expect;
        std::u16string shownAfter; // empty: not checked
    };
    // The rows build on each other: the 1.0 expected after "0" and "-3" is what "1 in" stored
    // before them. A bare number is read in the document's units, so 10 gives 10 / 25.4, while a
    // unit typed with it wins. Brush and eraser refuse 0, but the stencil width takes 0 and even
    // -2.54 mm as -0.1. Above 10 inches the value is cut to 10, shown as 254.000 mm.
    const Case lengths[] = {
        {8, 1926, u"10", &p.brush_thick, 10 / 25.4, u""},
        {8, 1926, u"1 in", &p.brush_thick, 1.0, u""},
        {8, 1926, u"0", &p.brush_thick, 1.0, u"25.400 mm"},
        {8, 1926, u"-3", &p.brush_thick, 1.0, u"25.400 mm"},
        {8, 1926, u"500 in", &p.brush_thick, 10.0, u"254.000 mm"},
        {9, 1936, u"2 cm", &p.erase_thick, 20 / 25.4, u""},
        {9, 1936, u"0", &p.erase_thick, 20 / 25.4, u""},
        {24, 2075, u"0", &p.stencil_width, 0.0, u""},
        {24, 2075, u"-2.54", &p.stencil_width, -0.1, u""},
        {24, 2075, u"11 in", &p.stencil_width, 10.0, u"254.000 mm"},
        {17, 1932, u"5.08", &p.shape_rrect_radius, 0.2, u""},
    };
    for (const Case& c : lengths) {
        // Narrowing the text character by character works because the typed texts are plain ASCII.
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()) + " in section " + std::to_string(c.section));
        Show(c.section);
        Type(c.section, c.item, c.typed);
        EXPECT_NEAR(*c.stored, c.expect, 1e-9);
        if (!c.shownAfter.empty()) {
            EXPECT_EQ(Text(Item(c.section, c.item)), c.shownAfter);
        }
    }
    // Back to inches, the units that the later sections and their texts are read in.
    host.document->SetUnits(0);

    // Counts: typed above the bound, stored and shown as the bound; typed above the arrows' range
    // but under the bound, as typed.
    Show(19);
    Type(19, 1933, u"60");
    EXPECT_EQ(p.shape_star_pts, 60);
    Type(19, 1933, u"5000");
    EXPECT_EQ(p.shape_star_pts, 1000);
    EXPECT_EQ(Text(Item(19, 1933)), u"1000");
    // An empty box is no number: the count stays as it was instead of dropping to 0.
    Type(19, 1933, u"");
    EXPECT_EQ(p.shape_star_pts, 1000);
    Show(20);
    Type(20, 1931, u"2000000");
    EXPECT_EQ(p.shape_poly_corners, 1000);
    // Unlike the turns of the spiral below, the corner count accepts 0.
    Type(20, 1931, u"0");
    EXPECT_EQ(p.shape_poly_corners, 0);
    Show(23);
    // An exponent isn't read as a thousand: the turns are 3 after it.
    Type(23, 1599, u"1e3");
    EXPECT_DOUBLE_EQ(p.spiralTurns, 3.0);
    Type(23, 1599, u"1500");
    EXPECT_DOUBLE_EQ(p.spiralTurns, 1000.0);
    // 0 turns are refused, and the box goes back to the stored value with two decimals.
    Type(23, 1599, u"0");
    EXPECT_DOUBLE_EQ(p.spiralTurns, 1000.0);
    EXPECT_EQ(Text(Item(23, 1599)), u"1000.00");
    Type(23, 2017, u"-1");
    EXPECT_DOUBLE_EQ(p.spiralDivergence, 1.0);
    Type(23, 2104, u"0");
    EXPECT_DOUBLE_EQ(p.spiralInnerRadius, 0.0);
    Show(7);
    Type(7, 1599, u"35");
    EXPECT_DOUBLE_EQ(p.freehand_smooth, 35.0);

    // Stored values beyond the bound are shown, and kept, as the bound.
    p.shape_star_pts = 1000000000;
    p.erase_thick = 1e9;
    Show(19);
    EXPECT_EQ(Text(Item(19, 1933)), u"1000");
    EXPECT_EQ(p.shape_star_pts, 1000);
    Show(9);
    EXPECT_DOUBLE_EQ(p.erase_thick, 10.0);
}

TEST_F(CanvasOptionsBarTest, StarSliderHandleStyleListsAndChecks)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    Show(19);
    HWND slider = Item(19, 1805);
    // TBM_SETPOS moves the thumb without telling the parent window, so the scroll notification is
    // passed on by hand. Position 40 becomes 40.00 % in the box and 0.4 in the preferences.
    SendMessageW(slider, TBM_SETPOS, TRUE, 40);
    Section(19)->OnHScroll(SB_THUMBPOSITION, slider);
    EXPECT_EQ(Text(Item(19, 1934)), u"40.00 %");
    EXPECT_DOUBLE_EQ(p.shape_star_radius, 0.4);
    // The box goes further than the slider: 1.5 is stored, while the thumb stops at its end, 100.
    Type(19, 1934, u"150");
    EXPECT_DOUBLE_EQ(p.shape_star_radius, 1.5);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 100);

    // The selection section: "Advanced" switches the canvas to handle icon set 1 and redraws.
    host.SelectTool(kToolArrow, false);
    const int redraws = host.redraws;
    HWND handles = Item(1, 1807);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the command is built by hand, with the control id in
    // the low word and the notification code in the high word.
    SendMessageW(handles, CB_SETCURSEL, 1, 0);
    Section(1)->OnCommand(1807, DialogMessage{Section(1)->GetWindow(), WM_COMMAND, MAKEWPARAM(1807, CBN_SELCHANGE),
                                              reinterpret_cast<LPARAM>(handles)});
    EXPECT_EQ(p.grip_mode, 1);
    EXPECT_EQ(canvas->GetHandleSet(), 1);
    EXPECT_EQ(host.redraws, redraws + 1);
    SendMessageW(handles, CB_SETCURSEL, 0, 0);
    // This section takes the list's choice on CBN_DROPDOWN as well, whereas the eraser's list
    // below waits for CBN_SELCHANGE.
    Section(1)->OnCommand(1807, DialogMessage{Section(1)->GetWindow(), WM_COMMAND, MAKEWPARAM(1807, CBN_DROPDOWN),
                                              reinterpret_cast<LPARAM>(handles)});
    EXPECT_EQ(p.grip_mode, 0);
    EXPECT_EQ(canvas->GetHandleSet(), 0);

    // The eraser's list takes a new shape only on a selection change; its check box on each click.
    Show(9);
    HWND shape = Item(9, 1807);
    SendMessageW(shape, CB_SETCURSEL, 1, 0);
    Section(9)->OnCommand(1807, DialogMessage{nullptr, WM_COMMAND, MAKEWPARAM(1807, CBN_DROPDOWN), 0});
    EXPECT_EQ(p.erase_shape, 0);
    Section(9)->OnCommand(1807, DialogMessage{nullptr, WM_COMMAND, MAKEWPARAM(1807, CBN_SELCHANGE), 0});
    EXPECT_EQ(p.erase_shape, 1);
    p.erase_keep_closed = true;
    // Refreshes the check box from the preference, so that unchecking it is a real change.
    Show(9);
    SendMessageW(Item(9, 2052), BM_SETCHECK, BST_UNCHECKED, 0);
    // An empty message will do: the section asks the box itself for its state.
    Section(9)->OnCommand(2052, DialogMessage{});
    EXPECT_FALSE(p.erase_keep_closed);

    // The stencil bridge's "Negative" box is never visible.
    Show(24);
    // Show(24) comes first, since a control in a hidden section would count as invisible anyway.
    EXPECT_FALSE(IsWindowVisible(Item(24, 1169)));
}

TEST_F(CanvasOptionsBarTest, ZoomSectionRulerReadoutsAndNodeButtons)
{
    host.SelectTool(kToolZoom, false);
    EXPECT_EQ(Text(Item(4, 1935)), u"100 %");
    const double before = host.document->GetMatZoom();
    Type(4, 1935, u"0");
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), before);
    EXPECT_EQ(Text(Item(4, 1935)), u"100 %");
    // The box goes lower than the zoom-out tool, which stops at 0.2.
    Type(4, 1935, u"5");
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 0.05);
    EXPECT_EQ(Text(Item(4, 1935)), u"5 %");
    Type(4, 1935, u"250 %");
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 2.5);
    // An overflowing number, a doubled sign, a word for no number and an unknown unit are refused
    // alike: the zoom stays and the box shows it again.
    for (const char16_t* hostile : {u"1e400", u"--5", u"nan", u"2 parsecs"}) {
        Type(4, 1935, hostile);
        EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 2.5);
        EXPECT_EQ(Text(Item(4, 1935)), u"250 %");
    }
    // The four buttons send the zoom commands.
    host.commands.clear();
    // The order matters: each id must send the command at the same position in the list below.
    for (int id : {1806, 1409, 1410, 1411})
        Section(4)->OnCommand(id, DialogMessage{});
    EXPECT_EQ(host.commands, (std::vector<int>{32875, 32876, 33407, 32879}));

    // The ruler's readouts in each unit; shown empty when the section is shown.
    struct Case {
        int units;
        const char16_t* texts[4];
    };
    // Measures are given in inches and converted for the text only: 3 inches are 76.20 mm or 7.62
    // cm. The angle is the same in all units. Code 7 has no unit name here, so the numbers stay in
    // inches and end in a bare space.
    const Case cases[] = {
        {0, {u"1.00, 1.00 in", u"3.00 x 4.00 in", u"5.00 in", u"53.13"}},
        {1, {u"25.40, 25.40 mm", u"76.20 x 101.60 mm", u"127.00 mm", u"53.13"}},
        {2, {u"2.54, 2.54 cm", u"7.62 x 10.16 cm", u"12.70 cm", u"53.13"}},
        {7, {u"1.00, 1.00 ", u"3.00 x 4.00 ", u"5.00 ", u"53.13"}},
    };
    for (const Case& c : cases) {
        std::u16string texts[4];
        CZR_NuboFooterSectionUI_ToolRuler::FormatMeasurement(1, 1, 4, 5, c.units, texts);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(texts[i], c.texts[i]) << c.units << " " << i;
    }
    std::u16string huge[4];
    // 1e300 written out in full has 301 digits before the point, so the first text alone has to
    // pass 300 characters.
    CZR_NuboFooterSectionUI_ToolRuler::FormatMeasurement(-1e300, 1e300, 1e300, -1e300, 0, huge);
    EXPECT_GT(huge[0].size(), 300u) << "no fixed buffer cuts a long readout";
    host.SelectTool(kToolRuler, false);
    for (int item = 1941; item <= 1944; ++item)
        EXPECT_EQ(Text(Item(15, item)), u"");

    // The node buttons convert the selected nodes through the main window.
    host.SelectTool(kToolArrowNode, false);
    // The buttons aren't in the order of the conversions: 1802 gives 1 and 1805 gives 0. Id 1808
    // belongs to no button of this section, so it returns false and adds no conversion.
    for (int id : {1802, 1805, 1806, 1807})
        EXPECT_TRUE(Section(2)->OnCommand(id, DialogMessage{}));
    EXPECT_FALSE(Section(2)->OnCommand(1808, DialogMessage{}));
    EXPECT_EQ(host.conversions, (std::vector<int>{1, 0, 2, 3}));
}

TEST_F(CanvasOptionsBarTest, ArchedAndPathTextSectionsWithoutTexts)
{
    host.SelectTool(kToolTextArch, false);
    DefaultArchRadius() = 3.0;
    EXPECT_EQ(Text(Item(26, 2018)), u"3.000 in");
    // No arched text selected: a positive radius becomes the default, nothing is recorded.
    const int made = host.actions.made;
    Type(26, 2018, u"2");
    EXPECT_DOUBLE_EQ(DefaultArchRadius(), 2.0);
    EXPECT_TRUE(host.pushed.empty());
    for (const char16_t* refused : {u"0", u"-1", u"nan", u"1e400", u"2 parsecs"}) {
        Type(26, 2018, refused);
        EXPECT_DOUBLE_EQ(DefaultArchRadius(), 2.0) << std::string(refused, refused + 3).c_str();
    }
    Type(26, 2019, u"360");
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_GE(host.actions.made, made);
    EXPECT_EQ(host.actions.made, host.actions.deleted) << "every action without a change goes";
    // The default radius is shared state, not part of this section, so it is put back to the 3.0
    // set above.
    DefaultArchRadius() = 3.0;

    // Text on a path: -1 is refused with "Invalid Input"; 1 without a path text does nothing.
    host.SelectTool(kToolTextPath, false);
    EXPECT_EQ(Text(Item(27, 2019)), u"0.000 in");
    // The answer is arranged before the typing, because the message box comes up while Type is
    // still running.
    headless->ScriptMessageBox(IDOK);
    Type(27, 2019, u"-1");
    ASSERT_FALSE(headless->MessageBoxTexts().empty());
    EXPECT_EQ(headless->MessageBoxTexts().back(), u"Please enter a positive value for the start offset.");
    // Taken after the refusal, so that any further box for 1 or 0 would show as a higher count.
    const size_t boxes = headless->MessageBoxTexts().size();
    Type(27, 2019, u"1");
    Type(27, 2019, u"0");
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
    EXPECT_TRUE(host.pushed.empty());
}

TEST_F(CanvasOptionsBarTest, HostileTextsInEveryBoxAreRefusedOrBounded)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    // 80 nines are a valid finite number far beyond any bound, so they test the limits rather than
    // the refusal. The second text starts like a number and turns into junk.
    const std::u16string longText(80, u'9');
    const std::u16string longJunk = u"1" + std::u16string(79, u'x');
    struct Box {
        int section, item;
    };
    const Box boxes[] = {{7, 1599},  {8, 1926},  {9, 1936},  {24, 2075}, {20, 1931}, {17, 1932},
                         {19, 1933}, {19, 1934}, {23, 1599}, {23, 2017}, {23, 2104}, {4, 1935},
                         {26, 2018}, {26, 2019}, {27, 2019}};
    // Every box gets all eight texts in turn. What is stored is checked after the loop, so one bad
    // value that a later text replaced wouldn't show, but one that stuck would.
    for (const Box& b : boxes) {
        SCOPED_TRACE(std::to_string(b.section) + "/" + std::to_string(b.item));
        Show(b.section);
        for (const std::u16string& text :
             {std::u16string(u"nan"), std::u16string(u"1e400"), std::u16string(u"--5"), std::u16string(u"2 parsecs"),
              longText, longJunk, std::u16string(u"inf"), std::u16string(u"-")})
            Type(b.section, b.item, text);
    }
    // Values with a known bound are checked against it; for the others it is enough that no
    // infinity or NaN got through.
    EXPECT_TRUE(std::isfinite(p.freehand_smooth));
    EXPECT_LE(p.brush_thick, 10.0);
    EXPECT_GT(p.brush_thick, 0.0);
    EXPECT_LE(p.erase_thick, 10.0);
    EXPECT_LE(p.stencil_width, 10.0);
    EXPECT_LE(p.shape_poly_corners, 1000);
    EXPECT_LE(p.shape_star_pts, 1000);
    EXPECT_TRUE(std::isfinite(p.shape_star_radius));
    EXPECT_TRUE(std::isfinite(p.shape_rrect_radius));
    EXPECT_LE(p.spiralTurns, 1000.0);
    EXPECT_TRUE(std::isfinite(p.spiralDivergence));
    EXPECT_TRUE(std::isfinite(p.spiralInnerRadius));
    const double zoom = host.document->GetMatZoom();
    // The comparison is also false for NaN, so it needs no isfinite.
    EXPECT_TRUE(zoom > 0.01 && zoom < 100);
    EXPECT_TRUE(std::isfinite(DefaultArchRadius()) && DefaultArchRadius() > 0);
    EXPECT_TRUE(host.pushed.empty());
}

} // namespace

TEST_F(CanvasOptionsBarTest, PenSectionTurnsThePensCurrentNodeAtOnceWithoutAnUndoStep)
{
    host.SelectTool(kToolDraw, false);
    // A drag with a single point is a click, so these two set two nodes of the pen's path, in
    // window pixels.
    Drag({{100, 100}});
    Drag({{200, 100}});
    CZR_NuboObject* path = host.document->GetToolData().penPath;
    ASSERT_NE(path, nullptr);
    CZR_NuboSubPath* drawn = path->OwnPathList().CurrentSubPath();
    ASSERT_NE(drawn, nullptr);
    // The anchor the buttons act on; it is checked here because it is read through the pointer
    // below.
    ASSERT_NE(drawn->editAnchor, nullptr);
    // Counted after the two clicks, so steps made by drawing the nodes don't matter.
    const size_t pushedBefore = host.pushed.size();
    // The type is read straight after the command, without a Pump: the button must change the node
    // during the call, not through a message waiting in the queue.
    EXPECT_TRUE(Section(5)->OnCommand(1927, DialogMessage{}));
    EXPECT_EQ(drawn->editAnchor->nodeType, 1) << "the corner button";
    EXPECT_TRUE(Section(5)->OnCommand(1928, DialogMessage{}));
    EXPECT_EQ(drawn->editAnchor->nodeType, 0) << "the cusp button";
    EXPECT_EQ(host.pushed.size(), pushedBefore) << "the pen's own steps undo it";
    // 1931 is a control of the polygon section, not of this one, so the command is reported as not
    // handled.
    EXPECT_FALSE(Section(5)->OnCommand(1931, DialogMessage{}));
}

} // namespace unity_OptionsBarTest
