// Popup menus built in code and owner-drawn, and the drop-down menu button.

#include "UiTestSupport.h"

#include "platform/window/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/Menu.h"
#include "ui/controls/NuboMenuButton.h"
#include "ui/framework/Dialog.h"

#include <string>
#include <vector>

namespace unity_MenuTest {

using namespace uitest;

namespace {

// A memory DC of the given size, filled white.
struct Canvas {
    Canvas(int width, int height)
    {
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    bool Inked(int x, int y) const { return GetPixel(dc, x, y) != RGB(255, 255, 255); }
    HDC screen = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

} // namespace

class MenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Owner");
        ASSERT_TRUE(menu.Create());
        sub = CreatePopupMenu();
        AppendMenuW(GetMenu(), MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Path");
        popup.SetMenu(sub);
    }
    HMENU GetMenu() const { return menu.GetMenu(); }

    HWND owner = nullptr;
    CZR_Menu menu;
    HMENU sub = nullptr;
    CZR_Menu popup; // the submenu, for item operations
};

TEST_F(MenuTest, TrackHearsOnlyItsOwnHandlerAndADismissIsZero)
{
    ASSERT_TRUE(popup.AppendItem(501, u"One"));
    ASSERT_TRUE(popup.AppendSeparator());
    ASSERT_TRUE(popup.AppendItem(502, u"Two"));
    MENUINFO info;
    info.fMask = MIM_MENUDATA;
    ASSERT_TRUE(GetMenuInfo(GetMenu(), &info));
    EXPECT_EQ(info.dwMenuData, 3000u);
    EXPECT_EQ(menu.GetTitle(), u"tt");

    std::vector<unsigned long> earlier, passed;
    menu.commandEvent.Subscribe([&](unsigned long id) { earlier.push_back(id); });
    headless->QueueIdleStep([&]() { headless->PressKey(VK_ESCAPE); });
    EXPECT_EQ(menu.Track(100, 100, 0, 0, owner, [&](unsigned long id) { passed.push_back(id); }), 0u);
    headless->QueueIdleStep([&]() {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, sub, 2, &r));
        headless->MouseDown(POINT{r.left + 4, r.top + 4});
        headless->MouseUp(POINT{r.left + 4, r.top + 4});
    });
    EXPECT_EQ(menu.Track(100, 100, 0, 0, owner, nullptr), 502u);
    EXPECT_TRUE(earlier.empty()) << "handlers from before Track are dropped";
    EXPECT_EQ(passed, std::vector<unsigned long>{0});

    CZR_Menu empty;
    EXPECT_EQ(empty.Track(0, 0, 0, 0, owner, nullptr), 0u);
    EXPECT_FALSE(empty.AppendItem(1, u"x"));
    EXPECT_FALSE(empty.CheckItem(1, false, true));
    EXPECT_TRUE(empty.RemoveAllItems());
    EXPECT_TRUE(empty.UncheckAllItems());
}

TEST_F(MenuTest, ItemStatesTextsAndRemoval)
{
    ASSERT_TRUE(popup.AppendItem(601, u"A"));
    ASSERT_TRUE(popup.InsertItem(0, 600, u"Z"));
    EXPECT_EQ(GetMenuItemID(sub, 0), 600u);
    ASSERT_TRUE(popup.DisableAllItems());
    ASSERT_TRUE(popup.CheckItem(601, false, true));
    UINT state = GetMenuState(sub, 601, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_CHECKED);
    EXPECT_TRUE(state & MF_GRAYED) << "CheckItem keeps the grey state";
    ASSERT_TRUE(popup.UncheckAllItems());
    state = GetMenuState(sub, 601, MF_BYCOMMAND);
    EXPECT_FALSE(state & MF_CHECKED);
    EXPECT_TRUE(state & MF_GRAYED);
    ASSERT_TRUE(popup.EnableAllItems(true));
    EXPECT_FALSE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(popup.SetItemText(u"Renamed", 0, true));
    char16_t buffer[32] = {};
    GetMenuStringW(sub, 0, buffer, 32, MF_BYPOSITION);
    EXPECT_EQ(std::u16string(buffer), u"Renamed");

    // The submenu goes with its item.
    ASSERT_TRUE(menu.RemoveAllItems());
    EXPECT_EQ(GetMenuItemCount(GetMenu()), 0);
    EXPECT_FALSE(IsMenu(sub));
    popup.SetMenu(nullptr);
}

TEST_F(MenuTest, OwnerDrawnItemsKeepTheirTextsAndIcons)
{
    const std::u16string longText(300, u'w');
    for (const char16_t* text : {u"Union\tAlt+U", u"Intersection"})
        ASSERT_TRUE(popup.AppendItem(700, text));
    ASSERT_TRUE(popup.AppendSeparator());
    ASSERT_TRUE(popup.AppendItem(702, longText.c_str()));
    ASSERT_TRUE(popup.MakeOwnerDraw(false));
    ASSERT_EQ(popup.GetRecordCount(), 3u) << "the separator has no record";
    EXPECT_EQ(popup.GetRecord(2)->text.Length(), 255u) << "texts are cut to 255 characters";
    MENUITEMINFOW info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfoW(sub, 0, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(popup.GetRecord(0)));

    EXPECT_FALSE(popup.SetItemIcon(325, -1));
    EXPECT_FALSE(popup.SetItemIcon(325, 3));
    EXPECT_FALSE(popup.SetItemIcon(60999, 0));
    EXPECT_EQ(popup.GetRecord(0)->icon.icon, nullptr);
    ASSERT_TRUE(popup.SetItemIcon(325, 0));

    MEASUREITEMSTRUCT measure;
    popup.GetRecord(0)->Measure(owner, &measure);
    EXPECT_EQ(measure.itemHeight, 24u);
    EXPECT_GT(measure.itemWidth, 32u);

    // Drawn: the label from 40 pixels in, "Alt+U" ending 10 pixels short, the icon 3 pixels down.
    Canvas canvas(300, 24);
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_MENU;
    draw.hDC = canvas.dc;
    draw.rcItem = RECT{0, 0, 300, 24};
    popup.GetRecord(0)->Draw(owner, &draw);
    auto columnInked = [&](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if (canvas.Inked(x, y))
                return true;
        return false;
    };
    int firstText = -1, lastText = -1;
    for (int x = 17; x < 300; ++x)
        if (columnInked(x, 0, 24)) {
            if (firstText < 0)
                firstText = x;
            lastText = x;
        }
    EXPECT_GE(firstText, 40);
    EXPECT_LE(firstText, 43);
    EXPECT_LE(lastText, 289);
    EXPECT_GE(lastText, 284);
    EXPECT_FALSE(columnInked(5, 0, 3)) << "nothing above the icon";
    EXPECT_TRUE(columnInked(5, 3, 19));

    // Selected and disabled: grey text over the highlight colour.
    Canvas selected(300, 24);
    draw.hDC = selected.dc;
    draw.itemState = ODS_SELECTED | ODS_DISABLED;
    SetBkMode(selected.dc, OPAQUE);
    popup.GetRecord(1)->Draw(owner, &draw);
    bool grey = false, highlight = false;
    for (int x = 40; x < 140; ++x)
        for (int y = 0; y < 24; ++y) {
            const COLORREF c = GetPixel(selected.dc, x, y);
            grey = grey || c == GetSysColor(COLOR_GRAYTEXT);
            highlight = highlight || c == GetSysColor(COLOR_HIGHLIGHT);
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(highlight);
}

// A handle the object made or adopted goes with it; one handed over from a menu bar stays with
// the bar.
TEST_F(MenuTest, TheObjectFreesTheHandlesItOwnsOnly)
{
    HMENU bar = CreateMenu();
    HMENU barSub = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(barSub), u"File");
    const size_t before = CountLiveMenus();
    HMENU made = nullptr, adopted = nullptr, replaced = nullptr;
    {
        CZR_Menu created;
        ASSERT_TRUE(created.Create());
        made = created.GetMenu();
        ASSERT_TRUE(created.AppendItem(1, u"x"));
        ASSERT_TRUE(created.MakeOwnerDraw(false));
        ASSERT_TRUE(created.Create()) << "a second Create replaces the first menu";
        replaced = made;
        made = created.GetMenu();
        EXPECT_FALSE(IsMenu(replaced));

        CZR_Menu loaded;
        adopted = CreateMenu();
        AppendMenuW(adopted, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), u"Pages");
        loaded.AdoptMenu(adopted);
        EXPECT_TRUE(loaded.OwnsMenu());
        loaded.AdoptMenu(adopted); // the same handle again is no replacement

        CZR_Menu bound;
        bound.SetMenu(barSub);
        EXPECT_FALSE(bound.OwnsMenu());
        EXPECT_GT(CountLiveMenus(), before);
    }
    EXPECT_FALSE(IsMenu(made));
    EXPECT_FALSE(IsMenu(adopted));
    EXPECT_TRUE(IsMenu(barSub)) << "the bar's submenu stays with the bar";
    EXPECT_EQ(CountLiveMenus(), before) << "with its submenu, the adopted menu went too";
    DestroyMenu(bar);

    // A menu the object hung under another goes with that one; the object then has nothing to do.
    {
        CZR_Menu hung;
        ASSERT_TRUE(hung.Create());
        HMENU outer = CreateMenu();
        AppendMenuW(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(hung.GetMenu()), u"Recent");
        DestroyMenu(outer);
        EXPECT_FALSE(IsMenu(hung.GetMenu()));
    }
    EXPECT_EQ(CountLiveMenus(), before - 2);
}

class MenuButtonTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
        ShowWindow(dialog.GetWindow(), SW_SHOW);
        ASSERT_TRUE(button.AttachToDialogItem(kButtonId, dialog.GetWindowPtr(), 0));
        button.pressedEvent.Subscribe([&](CZR_NuboMenuButton* b) { pressed.push_back(b); });
        button.commandEvent.Subscribe([&](unsigned long id) { commands.push_back(id); });
    }
    void Click() { SendMessageW(button.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3)); }

    CZR_Dialog dialog;
    CZR_NuboMenuButton button;
    std::vector<CZR_NuboMenuButton*> pressed;
    std::vector<unsigned long> commands;
};

TEST_F(MenuButtonTest, ClicksGoToTheCallbackTheMenuOrThePressedEvent)
{
    EXPECT_NE(button.GetIconRecord(0).icon, nullptr);
    EXPECT_NE(button.GetIconRecord(1).icon, nullptr);
    EXPECT_EQ(button.GetIconRecord(2).icon, nullptr);

    Click();
    EXPECT_EQ(pressed, std::vector<CZR_NuboMenuButton*>{&button}) << "no menu: the pressed event";
    EXPECT_TRUE(commands.empty());

    HMENU root = CreateMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 81, u"Inside");
    AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Outer");
    button.menu = root;
    button.firstSubmenu = true;
    RECT buttonRect{};
    GetWindowRect(button.GetWindow(), &buttonRect);
    headless->QueueIdleStep([&]() {
        HWND shown = GetTrackedMenuWindow();
        ASSERT_NE(shown, nullptr);
        RECT r{};
        GetWindowRect(shown, &r);
        EXPECT_EQ(r.left, buttonRect.left);
        EXPECT_EQ(r.top, buttonRect.bottom);
        RECT item{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, sub, 0, &item)) << "the first submenu's items are shown";
        headless->MouseDown(POINT{item.left + 4, item.top + 4});
        headless->MouseUp(POINT{item.left + 4, item.top + 4});
    });
    Click();
    headless->QueueIdleStep([&]() { headless->PressKey(VK_ESCAPE); });
    Click();
    EXPECT_EQ(commands, (std::vector<unsigned long>{81, 0}));

    static int asked = 0;
    button.SetClickCallback(
        [](CZR_NuboMenuButton*, void* value) {
            ++*static_cast<int*>(value);
            return true;
        },
        &asked);
    Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(commands.size(), 2u) << "a callback answering true keeps the click";
    EXPECT_EQ(pressed.size(), 1u);
    DestroyMenu(root);
}

TEST_F(MenuButtonTest, PaintsTwoGreysAFrameAndTheSymbol)
{
    const int w = button.GetWidth();
    const int h = button.GetHeight();
    Canvas canvas(w, h);
    DRAWITEMSTRUCT draw;
    draw.hDC = canvas.dc;
    draw.rcItem = RECT{0, 0, w, h};
    button.Paint(&draw);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 0), RGB(100, 100, 100)) << "top edge";
    EXPECT_EQ(GetPixel(canvas.dc, w - 1, 3), RGB(100, 100, 100)) << "right edge";
    EXPECT_EQ(GetPixel(canvas.dc, 3, h - 1), RGB(100, 100, 100)) << "bottom edge";
    EXPECT_EQ(GetPixel(canvas.dc, 0, 3), RGB(150, 150, 150)) << "no left edge";
    EXPECT_EQ(GetPixel(canvas.dc, 3, h - 3), RGB(135, 135, 135));
    // The symbol: white inside the icon's square.
    bool white = false;
    for (int y = h / 2 - 8; y < h / 2 + 8; ++y)
        for (int x = w / 2 - 8; x < w / 2 + 8; ++x)
            white = white || GetPixel(canvas.dc, x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(white);
}

} // namespace unity_MenuTest
