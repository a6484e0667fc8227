// The custom material and mat size dialogs driven by clicks on their own controls: the spin
// arrows keep to their ranges, the preset list shows one row per preset in its unit, "Remove"
// follows the selection and takes the selected row's preset, and a cancelled dialog still has
// the menu rebuilt after presets went.

#include "core/TextConversion.h"
#include "cutui/NuboCustomSizeDialogs.h"
#include "document/MatPreset.h"
#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace unity_CustomSizeDialogsTest {

using namespace uitest;

namespace {

// The tests open the custom size dialogs on a fake host and work them with queued mouse and key
// input, then compare the control texts, the preset group and what the host was told. Preset and
// mat sizes are held in thousandths of an inch whatever unit is shown, so the expected texts also
// check the conversion. The preset groups are shared by the process, so the fixture empties them
// before and after each test and makes a new custom group in between. Queued input does nothing
// until messages are pumped: modeless tests pump it themselves, while modal ones leave it to the
// dialog's own loop.
constexpr int kMaterialW = 1419;
constexpr int kMaterialH = 1420;
constexpr int kMatW = 1385;
constexpr int kMatH = 1386;
constexpr int kUnitList = 1807;
constexpr int kPresetList = 1600;
constexpr int kRemove = 1885;
constexpr int kRemoveAll = 1886;

// Stands in for the window that owns the mat. It keeps the last size applied and counts the menu
// rebuilds, so {0, 0} means that no size was applied. The limits are 48 and 60 inches.
class FakeMatHost : public CZR_NuboMatSizeHost {
public:
    CZR_NuboDocument* GetMatDocument() override { return nullptr; }
    void ApplyMatSize(int32_t across, int32_t along) override { applied = {across, along}; }
    void RebuildMatSizeMenu() override { ++rebuilds; }
    int32_t GetLargestAcross() override { return 48000; }
    int32_t GetLargestAlong() override { return 60000; }
    std::pair<int32_t, int32_t> applied{0, 0};
    int rebuilds = 0;
};

// Text longer than 255 characters would be cut by the buffer.
std::u16string ItemText(HWND dialog, int id)
{
    char16_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// Reads the list control itself and not the preset group, so it shows what a user would see. The
// buffer of 512 is well above the 128 characters a row may have, so a shortened row was shortened
// by the dialog.
std::vector<std::u16string> Rows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kPresetList);
    std::vector<std::u16string> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char16_t text[512] = {};
        LVITEMW item;
        // LVM_GETITEMTEXTW takes the row from wParam and reads only the subitem, buffer and buffer
        // size from the structure, so the other fields can stay unset.
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        rows.push_back(text);
    }
    return rows;
}

bool RemoveEnabled(HWND dialog)
{
    return IsWindowEnabled(GetDlgItem(dialog, kRemove));
}

// Width and height are thousandths of an inch for every unit; the unit only decides how they are
// shown. A width of 10000 in a centimetre preset reads as 25.40.
std::unique_ptr<CZR_NuboMatPreset> Preset(const char16_t* name, int32_t unit, int32_t width, int32_t height)
{
    auto preset = std::make_unique<CZR_NuboMatPreset>();
    preset->name = WideStringBuffer(name);
    preset->unit = unit;
    preset->width = width;
    preset->height = height;
    return preset;
}

} // namespace

class CustomSizeDialogsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Groups left by earlier code would add rows of their own, so the list starts from nothing
        // but the new group.
        ClearMatPresetGroups();
        group = CreateCustomMatGroup();
        ASSERT_NE(group, nullptr);
    }

    void TearDown() override
    {
        // The group pointer must not be used after this call.
        ClearMatPresetGroups();
        UiTest::TearDown();
    }

    // The clicks below are queued as a user's input; the caller's loop takes them.

    // A click in the middle of the upper (up) or lower (down) half of an edit's spin arrows.
    void ClickArrow(HWND dialog, int edit, int direction)
    {
        // The arrows are a child window of the edit, found as its first child. A failed assertion
        // here leaves only this helper, and the calling test goes on without the click.
        HWND arrows = GetWindow(GetDlgItem(dialog, edit), GW_CHILD);
        ASSERT_TRUE(IsWindow(arrows)) << edit << " has no spin arrows";
        RECT r{};
        GetClientRect(arrows, &r);
        // On arrows 20 pixels high, up is clicked at y = 5 and down at y = 15.
        headless->Click(arrows, POINT{r.right / 2, direction > 0 ? r.bottom / 4 : r.bottom * 3 / 4});
    }

    void ClickRow(HWND dialog, int row)
    {
        HWND list = GetDlgItem(dialog, kPresetList);
        RECT r{};
        // LVM_GETITEMRECT reads the kind of rectangle wanted from the left field before it
        // overwrites the structure, so this must be set first.
        r.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        headless->Click(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    void ClickButton(HWND dialog, int id)
    {
        // The click goes through the window as mouse input, so a disabled button ignores it. A
        // WM_COMMAND sent to the dialog would get past that state.
        HWND button = GetDlgItem(dialog, id);
        RECT r{};
        GetClientRect(button, &r);
        headless->Click(button, POINT{r.right / 2, r.bottom / 2});
    }

    // Borrowed from the preset groups and never deleted here. SetUp gives each test a new one.
    CZR_NuboMatPresetGroup* group = nullptr;
};

TEST_F(CustomSizeDialogsTest, SpinArrowsStepOneWithinTheirRanges)
{
    // Starts that lie less than one step from a limit show that the step is cut short, not
    // refused: 39.50 goes to 40.00 and 2.50 to 2.00. In centimetres, 121.00 + 1 would be 122.00,
    // but 48 inches is 121.92. In millimetres, 25.90 - 1 would be 24.90, but one inch is 25.40,
    // while 1301.00 is still below the 1524 of 60 inches.
    struct Case {
        const char* what;
        bool mat;
        int unit; // mat dialog: 0 inches, 1 cm, 2 mm
        int edit;
        const char16_t* start;
        int direction;
        const char16_t* expected;
    };
    // The mat host's largest mat is 48 inches across and 60 along.
    const Case cases[] = {
        {"material up", false, 0, kMaterialW, u"12.00", 1, u"13.00"},
        {"material top", false, 0, kMaterialH, u"39.50", 1, u"40.00"},
        {"material bottom", false, 0, kMaterialW, u"2.50", -1, u"2.00"},
        {"mat down", true, 0, kMatW, u"12.00", -1, u"11.00"},
        {"mat one inch", true, 0, kMatW, u"1.50", -1, u"1.00"},
        {"mat largest across", true, 0, kMatW, u"47.50", 1, u"48.00"},
        {"mat largest along", true, 0, kMatH, u"59.50", 1, u"60.00"},
        {"mat in cm", true, 1, kMatW, u"121.00", 1, u"121.92"},
        {"mat in mm past 1200", true, 2, kMatH, u"1300.00", 1, u"1301.00"},
        {"mat in mm bottom", true, 2, kMatH, u"25.90", -1, u"25.40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t width = 12000;
        int32_t height = 12000;
        FakeMatHost host;
        CZR_NuboCustomMaterialSizeDialog material(width, height);
        CZR_NuboCustomMatSizeDialog mat(host);
        // Both dialog objects exist in each round, but only the chosen one gets a window. The cast
        // gives both branches the base type, so the reference binds to the dialog itself.
        CZR_Dialog& dialog = c.mat ? static_cast<CZR_Dialog&>(mat) : material;
        ASSERT_TRUE(dialog.CreateModeless(c.mat ? kCustomMatSizeTemplate : kCustomMaterialSizeTemplate, nullptr));
        HWND hwnd = dialog.GetWindow();
        ShowWindow(hwnd, SW_SHOW);
        PumpMessagesUntilIdle();
        if (c.unit != 0) {
            // Selecting by message raises no notification, so the handler is called directly. The
            // start text is set afterwards and is therefore taken in the new unit.
            SendDlgItemMessageW(hwnd, kUnitList, CB_SETCURSEL, static_cast<WPARAM>(c.unit), 0);
            mat.OnUnitChanged();
        }
        SetDlgItemTextW(hwnd, c.edit, c.start);
        ClickArrow(hwnd, c.edit, c.direction);
        PumpMessagesUntilIdle();
        EXPECT_EQ(ItemText(hwnd, c.edit), c.expected);
        // The window goes before the dialog object and the host leave scope at the end of the
        // round.
        DestroyWindow(hwnd);
    }
}

TEST_F(CustomSizeDialogsTest, PresetRowsReadInTheirOwnUnit)
{
    group->Add(Preset(u"Letter", kMatPresetInches, 8500, 11000));
    group->Add(Preset(u"Metric", kMatPresetCentimetres, 10000, 20000));
    group->Add(Preset(u"Fine", kMatPresetMillimetres, 1000, 2500));
    // Unit 7 is none of the known ones. This preset stays in the group but gets no row, so six
    // presets give five rows.
    group->Add(Preset(u"Odd", 7, 12000, 12000));
    group->Add(Preset(std::u16string(200, u'n').c_str(), kMatPresetInches, 12000, 12000));
    // The emoji takes two UTF-16 units, the 128th and 129th. Cutting at 128 would leave half of
    // it, so the row ends after 127.
    group->Add(Preset((std::u16string(127, u'p') + u"\U0001F600 tail").c_str(), kMatPresetInches, 12000, 12000));
    FakeMatHost host;
    CZR_NuboCustomMatSizeDialog dialog(host);
    ASSERT_TRUE(dialog.CreateModeless(kCustomMatSizeTemplate, nullptr));
    HWND list = GetDlgItem(dialog.GetWindow(), kPresetList);
    char16_t title[64] = {};
    LVCOLUMNW column;
    // The mask selects the fields the control fills in; without the width flag cx would not be
    // set.
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(std::u16string(title), u"Presets");
    EXPECT_EQ(column.cx, 200);
    EXPECT_FALSE(SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column))) << "one column";

    const std::vector<std::u16string> rows = Rows(dialog.GetWindow());
    ASSERT_EQ(rows.size(), 5u) << "a preset of no known unit gets no row";
    EXPECT_EQ(rows[0], u"Letter (8.50 x 11.00 inch)");
    EXPECT_EQ(rows[1], u"Metric (25.40 x 50.80 cm)");
    EXPECT_EQ(rows[2], u"Fine (25.40 x 63.50 mm)");
    EXPECT_EQ(rows[3], std::u16string(128, u'n')) << "rows stop at 128 characters";
    EXPECT_EQ(rows[4], std::u16string(127, u'p')) << "a character of two units goes whole or not at all";
    // Each row carries its preset.
    LVITEMW item;
    item.mask = LVIF_PARAM;
    // Row 2 and preset 2 match because the preset without a row comes later. From there on the
    // indexes differ: row 3 shows presets[4]. That is why a row has to carry its preset's pointer
    // and its index is not enough.
    item.iItem = 2;
    item.iSubItem = 0;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(group->presets[2].get()));
    DestroyWindow(dialog.GetWindow());
}

TEST_F(CustomSizeDialogsTest, RemoveFollowsTheSelectionAndTakesItsPreset)
{
    // The three presets differ only in name, so the names left at the end tell which one was
    // removed.
    for (const char16_t* name : {u"One", u"Two", u"Three"})
        group->Add(Preset(name, kMatPresetInches, 12000, 12000));
    FakeMatHost host;
    CZR_NuboCustomMatSizeDialog dialog(host);
    ASSERT_TRUE(dialog.CreateModeless(kCustomMatSizeTemplate, nullptr));
    HWND hwnd = dialog.GetWindow();
    ShowWindow(hwnd, SW_SHOW);
    PumpMessagesUntilIdle();
    EXPECT_FALSE(RemoveEnabled(hwnd));
    ClickButton(hwnd, kRemove);
    PumpMessagesUntilIdle();
    EXPECT_EQ(group->presets.size(), 3u) << "a disabled Remove takes nothing";

    ClickRow(hwnd, 1);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(RemoveEnabled(hwnd));
    // A click below the rows clears the selection, and Remove goes grey again.
    HWND list = GetDlgItem(hwnd, kPresetList);
    RECT client{};
    GetClientRect(list, &client);
    // Three pixels above the bottom edge of the list is empty space, as three rows do not fill it.
    headless->Click(list, POINT{20, client.bottom - 3});
    PumpMessagesUntilIdle();
    EXPECT_FALSE(RemoveEnabled(hwnd));
    // The keyboard moves the selection too.
    SetFocus(list);
    // The key goes to the focused window, hence the focus is put on the list first.
    headless->PressKey(VK_DOWN);
    PumpMessagesUntilIdle();
    ASSERT_TRUE(RemoveEnabled(hwnd));

    // Both clicks are queued before a single pump and taken in order, so Remove already sees row
    // 1, "Two", selected.
    ClickRow(hwnd, 1);
    ClickButton(hwnd, kRemove);
    PumpMessagesUntilIdle();
    ASSERT_EQ(group->presets.size(), 2u);
    EXPECT_EQ(std::u16string(group->presets[0]->name.GetText()), u"One");
    EXPECT_EQ(std::u16string(group->presets[1]->name.GetText()), u"Three");
    EXPECT_EQ(Rows(hwnd), (std::vector<std::u16string>{u"One (12.00 x 12.00 inch)", u"Three (12.00 x 12.00 inch)"}));
    // The removed row took the selection with it, and the next row does not inherit it.
    EXPECT_FALSE(RemoveEnabled(hwnd));
    DestroyWindow(hwnd);
}

TEST_F(CustomSizeDialogsTest, CancelAfterRemovingStillRebuildsTheMenu)
{
    // The host must rebuild its menu once if presets were removed and not at all otherwise, even
    // though every case ends with Cancel.
    struct Case {
        const char* what;
        int removeButton; // 0: nothing removed
        size_t left;
        int rebuilds;
    };
    const Case cases[] = {
        {"cancel alone", 0, 2, 0},
        {"remove, cancel", kRemove, 1, 1},
        {"remove all, cancel", kRemoveAll, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from two presets, since the case before may have removed some.
        group->Clear();
        group->Add(Preset(u"A", kMatPresetInches, 12000, 12000));
        group->Add(Preset(u"B", kMatPresetMillimetres, 12000, 24000));
        FakeMatHost host;
        CZR_NuboCustomMatSizeDialog dialog(host);
        // The clicks queue up and the dialog's own loop takes them in order.
        headless->ScriptDialog(kCustomMatSizeTemplate, [&](HWND hwnd) {
            // Row 0 is selected for both buttons. Remove takes only "A" and leaves one preset,
            // while Remove All leaves none.
            if (c.removeButton) {
                ClickRow(hwnd, 0);
                ClickButton(hwnd, c.removeButton);
            }
            ClickButton(hwnd, IDCANCEL);
        });
        EXPECT_EQ(dialog.RunModal(kCustomMatSizeTemplate, nullptr), IDCANCEL);
        EXPECT_EQ(group->presets.size(), c.left);
        EXPECT_EQ(host.rebuilds, c.rebuilds);
        EXPECT_EQ(host.applied, (std::pair<int32_t, int32_t>{0, 0})) << "Cancel applies no size";
    }
}

TEST_F(CustomSizeDialogsTest, SavePresetAddsReplacesOrAsksFirst)
{
    // The result tells whether the dialog closed by itself. Where saving is refused, the dialog
    // stays open and the idle step below ends it, which gives IDCANCEL.
    struct Case {
        const char* what;
        const char16_t* name;
        int answer; // to the box that comes up; 0: none comes
        const char16_t* box;
        int result;
        std::vector<std::u16string> names;
        int32_t smallAcross; // the first preset's size across afterwards
    };
    const Case cases[] = {
        {"a new name", u"Big", 0, nullptr, IDOK, {u"Small", u"Big"}, 12000},
        {"no name", u"", IDOK, u"Please enter a name for the mat size.", IDCANCEL, {u"Small"}, 12000},
        {"in use, No",
         u"small",
         IDNO,
         u"A mat size with the name \"small\" already exists. Would you like to replace it?",
         IDCANCEL,
         {u"Small"},
         12000},
        {"in use, Cancel", u"Small", IDCANCEL, u"already exists", IDCANCEL, {u"Small"}, 12000},
        {"in use, Yes", u"SMALL", IDYES, u"already exists", IDOK, {u"Small"}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->Clear();
        group->Add(Preset(u"Small", kMatPresetInches, 12000, 12000));
        FakeMatHost host;
        CZR_NuboCustomMatSizeDialog dialog(host);
        // Earlier rounds have already added message box texts, so the check below compares with
        // this count and not with zero.
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.answer)
            headless->ScriptMessageBox(c.answer, c.box);
        headless->ScriptDialog(kCustomMatSizeTemplate, [&](HWND hwnd) {
            SetDlgItemTextW(hwnd, kMatW, u"10");
            SetDlgItemTextW(hwnd, kMatH, u"20");
            // CheckDlgButton changes the mark without telling the dialog, so the click
            // notification follows by hand.
            CheckDlgButton(hwnd, 1169, BST_CHECKED);
            SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(1169, BN_CLICKED), 0);
            SetDlgItemTextW(hwnd, 1599, c.name);
            // Posted, not sent, so this script returns first and the dialog's own loop handles OK,
            // including any message box it raises.
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
            // A dialog that stays open is cancelled once it is idle again.
            headless->QueueIdleStep([hwnd] {
                // After a successful save the window is already gone and nothing is posted.
                if (IsWindow(hwnd))
                    PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            });
        });
        EXPECT_EQ(dialog.RunModal(kCustomMatSizeTemplate, nullptr), c.result);
        std::vector<std::u16string> names;
        for (const auto& preset : group->presets)
            names.push_back(preset->name.GetText());
        EXPECT_EQ(names, c.names);
        // Names match without regard to case, and Yes changes the existing preset in place: typing
        // "SMALL" keeps the name "Small" while its width goes from 12000 to the typed 10 inches,
        // 10000.
        EXPECT_EQ(group->presets[0]->width, c.smallAcross);
        if (c.box) {
            ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
            EXPECT_NE(headless->MessageBoxTexts().back().find(c.box), std::u16string::npos);
        } else {
            EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
        }
        const bool applied = c.result == IDOK;
        // The typed 10 and 20 inches reach the host as thousandths, but only when the dialog ended
        // with OK.
        const std::pair<int32_t, int32_t> size = applied ? std::pair{10000, 20000} : std::pair{0, 0};
        EXPECT_EQ(host.applied, size);
        EXPECT_EQ(host.rebuilds > 0, applied) << "the menu is rebuilt when a preset was saved";
    }
}

} // namespace unity_CustomSizeDialogsTest
