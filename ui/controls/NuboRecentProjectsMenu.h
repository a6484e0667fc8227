#pragma once
// The File menu's submenu of recent projects: one item per shown project, command ids from 5000 in
// list order, the full path as text. The main window rebuilds it after every change of its list.

#include "core/NuboRecentProjects.h"
#include "platform/window/WindowTypes.h"
#include "ui/controls/Menu.h"

class CZR_NuboRecentProjectsMenu {
public:
    static constexpr unsigned kFirstCommandId = 5000;
    // Where the submenu hangs in the File menu, and the id its item gets.
    static constexpr unsigned kFileMenuPosition = 22;
    static constexpr unsigned kSubmenuItemId = 3000;

    CZR_NuboRecentProjectsMenu() = default;
    ~CZR_NuboRecentProjectsMenu();
    CZR_NuboRecentProjectsMenu(const CZR_NuboRecentProjectsMenu&) = delete;
    CZR_NuboRecentProjectsMenu& operator=(const CZR_NuboRecentProjectsMenu&) = delete;

    // Makes the submenu and hangs it on the item at position 22 (or the one given) of menu, with id
    // 3000; true when the menu took it.
    bool Attach(HMENU menu, unsigned position = kFileMenuPosition);
    // One item per shown entry; true.
    bool Rebuild();

    CZR_NuboRecentProjects& GetList() { return m_list; }
    CZR_Menu& GetSubmenu() { return m_submenu; }
    unsigned GetFirstCommandId() const { return m_firstCommandId; }

private:
    unsigned m_firstCommandId = kFirstCommandId;
    CZR_NuboRecentProjects m_list;
    CZR_Menu m_submenu;
};
