#include "ui/controls/Menu.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>

namespace {

constexpr int kItemTextLimit = 255;
constexpr int kItemHeight = 24;
constexpr int kItemExtraWidth = 32;
constexpr int kLabelIndent = 40;
constexpr int kAcceleratorMargin = 10;
constexpr int kIconTop = 3;
constexpr int kIconSize = 16;
constexpr ULONG_PTR kCreatedMenuData = 3000;
constexpr int kOwnMeasureWidth = 200;
constexpr int kOwnMeasureHeight = 30;

void DestroyRecordIcon(IconHandle& icon)
{
    if (icon.icon)
        DestroyIcon(icon.icon);
    icon.icon = nullptr;
}

} // namespace

CZR_Menu::MENU_ITEM_DRAW::~MENU_ITEM_DRAW()
{
    DestroyRecordIcon(icon);
}

void CZR_Menu::MENU_ITEM_DRAW::Measure(HWND window, MEASUREITEMSTRUCT* item)
{
    if (!item)
        return;
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    const char16_t* label = text.GetText() ? text.GetText() : u"";
    GetTextExtentPoint32W(dc, label, static_cast<int>(text.Length()), &size);
    item->itemWidth = static_cast<UINT>(size.cx + kItemExtraWidth);
    item->itemHeight = kItemHeight;
    textTop = (kItemHeight - size.cy) / 2;
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
}

void CZR_Menu::MENU_ITEM_DRAW::Draw(HWND, DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC)
        return;
    HDC dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const COLORREF textColour =
        GetSysColor(disabled ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    const COLORREF oldText = SetTextColor(dc, textColour);
    const COLORREF oldBack = SetBkColor(dc, background);

    std::u16string whole = text.GetText() ? text.GetText() : u"";
    const size_t tab = whole.find(u'\t');
    std::u16string label = tab == std::u16string::npos ? whole : whole.substr(0, tab);
    std::u16string accelerator = tab == std::u16string::npos ? std::u16string() : whole.substr(tab);
    RECT area{item->rcItem.left + kLabelIndent, item->rcItem.top, item->rcItem.right - kAcceleratorMargin,
              item->rcItem.bottom};
    RECT labelArea = area;
    DrawTextExW(dc, label.data(), static_cast<int>(label.size()), &labelArea, 0, nullptr);
    if (!accelerator.empty()) {
        RECT acceleratorArea = area;
        DrawTextExW(dc, accelerator.data(), static_cast<int>(accelerator.size()), &acceleratorArea, DT_RIGHT, nullptr);
    }
    if (icon.icon)
        DrawIconEx(dc, item->rcItem.left, item->rcItem.top + kIconTop, icon.icon, kIconSize, kIconSize, 0, nullptr,
                   DI_NORMAL | DI_COMPAT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

CZR_Menu::CZR_Menu(HMENU menu) : m_menu(menu), m_attached(menu != nullptr) {}

CZR_Menu::~CZR_Menu()
{
    ReleaseOwnedMenu();
    m_records.clear();
    DestroyRecordIcon(m_icon);
    commandEvent.ClearHandlers();
}

void CZR_Menu::ReleaseOwnedMenu()
{
    if (m_owned && m_menu && IsMenu(m_menu))
        DestroyMenu(m_menu);
    m_owned = false;
}

void CZR_Menu::SetMenu(HMENU menu)
{
    if (menu != m_menu)
        ReleaseOwnedMenu();
    m_owned = false;
    m_menu = menu;
    m_attached = menu != nullptr;
}

void CZR_Menu::AdoptMenu(HMENU menu)
{
    if (menu != m_menu)
        ReleaseOwnedMenu();
    m_menu = menu;
    m_attached = menu != nullptr;
    m_owned = menu != nullptr;
}

bool CZR_Menu::Create()
{
    m_title = u"tt";
    ReleaseOwnedMenu();
    m_menu = CreateMenu();
    if (!m_menu)
        return false;
    m_owned = true;
    MENUINFO info;
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = kCreatedMenuData;
    SetMenuInfo(m_menu, &info);
    return true;
}

bool CZR_Menu::InsertItem(int position, unsigned commandId, const char16_t* text)
{
    if (!m_menu)
        return false;
    std::u16string label = text ? text : u"";
    MENUITEMINFOW info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_DATA;
    info.fType = MFT_STRING;
    info.wID = commandId;
    info.dwTypeData = label.data();
    info.dwItemData = 0;
    return InsertMenuItemW(m_menu, static_cast<UINT>(position), TRUE, &info) != FALSE;
}

bool CZR_Menu::AppendItem(unsigned commandId, const char16_t* text)
{
    if (!m_menu)
        return false;
    return InsertItem(GetMenuItemCount(m_menu), commandId, text);
}

bool CZR_Menu::AppendItemString(unsigned commandId, const WideStringBuffer& text)
{
    return AppendItem(commandId, text.GetText() ? text.GetText() : u"");
}

bool CZR_Menu::AppendSeparator()
{
    return m_menu && AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr) != FALSE;
}

bool CZR_Menu::RemoveAllItems()
{
    if (m_menu)
        for (int count = GetMenuItemCount(m_menu); count > 0; --count)
            DeleteMenu(m_menu, 0, MF_BYPOSITION);
    m_records.clear();
    return true;
}

bool CZR_Menu::UncheckAllItems()
{
    if (m_menu)
        for (int i = 0, count = GetMenuItemCount(m_menu); i < count; ++i)
            (void)CheckItem(static_cast<unsigned>(i), true, false);
    return true;
}

bool CZR_Menu::CheckItem(unsigned item, bool byPosition, bool check)
{
    if (!m_menu)
        return false;
    MENUITEMINFOW info;
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoW(m_menu, item, byPosition ? TRUE : FALSE, &info))
        return false;
    info.fState = check ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    return SetMenuItemInfoW(m_menu, item, byPosition ? TRUE : FALSE, &info) != FALSE;
}

bool CZR_Menu::SetItemText(const char16_t* text, unsigned item, bool byPosition)
{
    if (!m_menu)
        return false;
    std::u16string label = text ? text : u"";
    MENUITEMINFOW info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = label.data();
    SetMenuItemInfoW(m_menu, item, byPosition ? TRUE : FALSE, &info);
    return true;
}

bool CZR_Menu::SetItemIcon(unsigned iconId, int recordIndex)
{
    if (recordIndex < 0 || static_cast<size_t>(recordIndex) >= m_records.size())
        return false;
    auto icon = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    if (!icon)
        return false;
    IconHandle& target = m_records[static_cast<size_t>(recordIndex)]->icon;
    DestroyRecordIcon(target);
    target.icon = icon;
    return true;
}

bool CZR_Menu::EnableAllItems(bool enable)
{
    if (!enable)
        return DisableAllItems();
    if (m_menu)
        for (int i = 0, count = GetMenuItemCount(m_menu); i < count; ++i)
            EnableMenuItem(m_menu, static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
    return true;
}

bool CZR_Menu::DisableAllItems()
{
    if (m_menu)
        for (int i = 0, count = GetMenuItemCount(m_menu); i < count; ++i)
            EnableMenuItem(m_menu, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    return true;
}

bool CZR_Menu::MakeOwnerDraw(bool)
{
    m_title.clear();
    if (!m_menu)
        return false;
    for (int i = 0, count = GetMenuItemCount(m_menu); i < count; ++i) {
        char16_t buffer[kItemTextLimit + 1] = {};
        MENUITEMINFOW read;
        read.fMask = MIIM_TYPE;
        read.dwTypeData = buffer;
        read.cch = kItemTextLimit + 1;
        if (!GetMenuItemInfoW(m_menu, static_cast<UINT>(i), TRUE, &read) || !read.dwTypeData)
            continue;
        if ((read.fType & MFT_SEPARATOR) != 0)
            continue;
        auto record = std::make_unique<MENU_ITEM_DRAW>();
        std::u16string text(buffer);
        if (text.size() > static_cast<size_t>(kItemTextLimit))
            text.resize(kItemTextLimit);
        (void)record->text.Assign(text.c_str());
        MENUITEMINFOW change;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        if (!GetMenuItemInfoW(m_menu, static_cast<UINT>(i), TRUE, &change))
            continue;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        change.fType |= MFT_OWNERDRAW;
        change.dwItemData = reinterpret_cast<ULONG_PTR>(record.get());
        SetMenuItemInfoW(m_menu, static_cast<UINT>(i), TRUE, &change);
        m_records.push_back(std::move(record));
    }
    return true;
}

void CZR_Menu::MeasureItem(HWND, MEASUREITEMSTRUCT* item)
{
    if (!item)
        return;
    item->itemWidth = kOwnMeasureWidth;
    item->itemHeight = kOwnMeasureHeight;
}

void CZR_Menu::DrawItem(HWND, DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC)
        return;
    ExtTextOutW(item->hDC, item->rcItem.left, item->rcItem.top, ETO_OPAQUE, &item->rcItem, m_title.c_str(),
                static_cast<UINT>(m_title.size()), nullptr);
}

unsigned long CZR_Menu::Track(int x, int y, int, int, HWND owner, Handler handler)
{
    commandEvent.ClearHandlers();
    if (handler)
        commandEvent.Subscribe(std::move(handler));
    HMENU popup = m_menu ? GetSubMenu(m_menu, 0) : nullptr;
    unsigned long command = 0;
    if (popup)
        command = static_cast<unsigned long>(TrackPopupMenu(popup, TPM_RETURNCMD, x, y, 0, owner, nullptr));
    commandEvent.Fire(command);
    commandEvent.ClearHandlers();
    return command;
}
