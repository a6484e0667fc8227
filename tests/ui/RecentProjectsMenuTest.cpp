// The recent projects submenu: hung on the File menu's item 22 with id 3000, one item per shown
// project with ids from 5000.

#include "UiTestSupport.h"

#include "platform/window/Menu.h"
#include "core/TextConversion.h"
#include "ui/controls/NuboRecentProjectsMenu.h"

namespace unity_RecentProjectsMenuTest {

using namespace uitest;

namespace {

class RecentProjectsMenuTest : public UiTest {};

// Reads by position because the tests care about the order of the items. The buffer starts zeroed,
// so a failed call yields an empty string, and text beyond 299 characters would be cut.
std::u16string ItemText(HMENU menu, int position)
{
    char16_t text[300] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 300, MF_BYPOSITION);
    return text;
}

} // namespace

TEST_F(RecentProjectsMenuTest, AttachAndRebuild)
{
    HMENU file = CreatePopupMenu();
    // Positions count from 0, so 25 items make sure that position 22 exists.
    for (unsigned i = 0; i < 25; ++i)
        AppendMenuW(file, MF_STRING, 100 + i, u"item");
    CZR_NuboRecentProjectsMenu recent;
    ASSERT_TRUE(recent.Attach(file));
    HMENU submenu = GetSubMenu(file, 22);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu, recent.GetSubmenu().GetMenu());
    MENUITEMINFOW info;
    info.fMask = MIIM_ID;
    // TRUE makes 22 a position; with FALSE it would be looked up as a command id.
    ASSERT_TRUE(GetMenuItemInfoW(file, 22, TRUE, &info));
    EXPECT_EQ(info.wID, 3000u);

    // The project added last comes first, so counting down from 12 leaves p1 on top. Twelve
    // entries also exceed the ten that are shown, with ids 5000 to 5009.
    for (int i = 12; i >= 1; --i)
        recent.GetList().AddRecent(FilePath(u"/designs/p" + WideFromAscii(std::to_string(i)) + u".zorp"));
    ASSERT_TRUE(recent.Rebuild());
    ASSERT_EQ(GetMenuItemCount(submenu), 10) << "the maximum is shown";
    EXPECT_EQ(GetMenuItemID(submenu, 0), 5000u);
    EXPECT_EQ(GetMenuItemID(submenu, 9), 5009u);
    EXPECT_EQ(ItemText(submenu, 0), u"/designs/p1.zorp");
    recent.GetList().Clear();
    recent.GetList().AddRecent(FilePath(u"/designs/only.zorp"));
    // Rebuilding replaces the old items in the same submenu: the handle taken before stays usable
    // and the count falls from 10 to 1.
    ASSERT_TRUE(recent.Rebuild());
    ASSERT_EQ(GetMenuItemCount(submenu), 1);
    EXPECT_EQ(ItemText(submenu, 0), u"/designs/only.zorp");

    CZR_NuboRecentProjectsMenu tooShort;
    HMENU small = CreatePopupMenu();
    // An empty menu has no position 22 to hang the submenu on, so attaching reports failure.
    EXPECT_FALSE(tooShort.Attach(small)) << "no item 22";
    DestroyMenu(small);
    DestroyMenu(file);
}

} // namespace unity_RecentProjectsMenuTest
