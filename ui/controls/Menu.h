#pragma once
// CZR_Menu wraps one menu handle for the program's popup and context menus: items built in code,
// checks, enables and renames, owner-drawn items with a 16 x 16 icon beside the text, and a popup
// whose chosen command is fired through the command event.
//
// A handle the object made (Create) or was given to own (AdoptMenu, a menu resource loaded for
// it) is destroyed with the object or when another replaces it; a handle handed over with SetMenu
// (a submenu of a window's menu bar) stays owned by its window. The popup shown is always the first submenu of the handle. The window that
// owns the popup routes the owner-draw messages of menu items to the records' Measure and Draw.
// User-interface thread only.

#include "core/Event.h"
#include "core/WideStringBuffer.h"
#include "platform/window/IconHandle.h"
#include "platform/window/WindowTypes.h"

#include <memory>
#include <vector>

class CZR_Menu {
public:
    // The owner-draw record of one menu item: its text (at most 255 characters) and icon.
    class MENU_ITEM_DRAW {
    public:
        MENU_ITEM_DRAW() = default;
        virtual ~MENU_ITEM_DRAW();
        MENU_ITEM_DRAW(const MENU_ITEM_DRAW&) = delete;
        MENU_ITEM_DRAW& operator=(const MENU_ITEM_DRAW&) = delete;

        // Text width + 32 by 24, in the default GUI font.
        virtual void Measure(HWND window, MEASUREITEMSTRUCT* item);
        // The label from 40 pixels in, the accelerator part (from the tab on) right-aligned 10
        // pixels short of the right edge, the icon at the left edge 3 pixels down.
        virtual void Draw(HWND window, DRAWITEMSTRUCT* item);

        WideStringBuffer text;
        IconHandle icon;
        int textTop = 0;
    };

    using Handler = TZR_Event<unsigned long>::Callback;

    explicit CZR_Menu(HMENU menu = nullptr);
    CZR_Menu(const CZR_Menu&) = delete;
    CZR_Menu& operator=(const CZR_Menu&) = delete;
    virtual ~CZR_Menu();

    bool Create();
    bool InsertItem(int position, unsigned commandId, const char16_t* text);
    bool AppendItem(unsigned commandId, const char16_t* text);
    bool AppendItemString(unsigned commandId, const WideStringBuffer& text);
    bool AppendSeparator();
    bool RemoveAllItems();
    bool UncheckAllItems();
    bool CheckItem(unsigned item, bool byPosition, bool check);
    bool SetItemText(const char16_t* text, unsigned item, bool byPosition);
    bool SetItemIcon(unsigned iconId, int recordIndex);
    bool EnableAllItems(bool enable);
    bool DisableAllItems();
    virtual bool MakeOwnerDraw(bool flag);
    virtual void MeasureItem(HWND window, MEASUREITEMSTRUCT* item);
    virtual void DrawItem(HWND window, DRAWITEMSTRUCT* item);
    // Shows the first submenu at the screen point; only the given handler hears the result.
    unsigned long Track(int x, int y, int ignoredA, int ignoredB, HWND owner, Handler handler);

    HMENU GetMenu() const { return m_menu; }
    // Hands a menu to the object (a submenu of a menu bar); not owned.
    void SetMenu(HMENU menu);
    // Hands a menu to the object to own (a loaded menu resource, a submenu taken out of its menu).
    void AdoptMenu(HMENU menu);
    bool OwnsMenu() const { return m_owned; }
    const std::u16string& GetTitle() const { return m_title; }
    size_t GetRecordCount() const { return m_records.size(); }
    MENU_ITEM_DRAW* GetRecord(size_t index) const
    {
        return index < m_records.size() ? m_records[index].get() : nullptr;
    }

    TZR_Event<unsigned long> commandEvent;

protected:
    HMENU m_menu = nullptr;
    std::u16string m_title;
    IconHandle m_icon;
    std::vector<std::unique_ptr<MENU_ITEM_DRAW>> m_records;
    bool m_attached = false;

private:
    // Destroys the held handle when the object owns it and it still exists (a menu it hung
    // under another menu goes with that menu).
    void ReleaseOwnedMenu();

    bool m_owned = false;
};
