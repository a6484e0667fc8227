#include "ui/controls/NuboRecentProjectsMenu.h"

#include "platform/window/Menu.h"

// The submenu object made its menu and destroys it.
CZR_NuboRecentProjectsMenu::~CZR_NuboRecentProjectsMenu() = default;

bool CZR_NuboRecentProjectsMenu::Attach(HMENU menu, unsigned position)
{
    m_firstCommandId = kFirstCommandId;
    if (!m_submenu.GetMenu() && !m_submenu.Create())
        return false;
    MENUITEMINFOW info;
    info.fMask = MIIM_SUBMENU | MIIM_ID;
    info.hSubMenu = m_submenu.GetMenu();
    info.wID = kSubmenuItemId;
    return SetMenuItemInfoW(menu, position, TRUE, &info) != FALSE;
}

bool CZR_NuboRecentProjectsMenu::Rebuild()
{
    m_submenu.RemoveAllItems();
    const size_t shown = m_list.GetShownCount();
    for (size_t i = 0; i < shown; ++i)
        m_submenu.AppendItem(m_firstCommandId + static_cast<unsigned>(i), m_list.GetAt(i)->GetText());
    return true;
}
