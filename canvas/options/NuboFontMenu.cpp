/*
 * Builds one preview item per font and draws it on demand as the font's name followed by a sample.
 * Fill rebuilds the preview list, which measures the widest name, and appends the menu entries;
 * MakeOwnerDraw then ties text entries to the preview items at their positions, and DrawFontItem
 * finds an item again from its command number. List, menu and font vector share one index, so
 * their order must stay the same. Items point back to their list for its brushes and widest name.
 */
#include "canvas/options/NuboFontMenu.h"

#include "platform/window/GdiExtras.h"
#include "platform/window/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"

#include <algorithm>
#include <string_view>

namespace {

// Fonts are previewed at 12 pixels at 96 dots per inch, whatever the device.
constexpr int kPreviewPixels = 12;
constexpr const char16_t* kSeparatorText = u"----------------";

// A failed measurement counts as a size of zero, so callers carry on with a width and height of 0.
int TextWidth(HDC dc, std::u16string_view text, int* height = nullptr)
{
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size))
        size = SIZE{};
    if (height)
        *height = size.cy;
    return size.cx;
}

std::u16string_view FaceOf(const CZR_NuboFont& font)
{
    const char16_t* name = font.GetFaceName().GetText();
    return name ? std::u16string_view(name) : std::u16string_view();
}

// The cell of a report list view's column for the row.
RECT ColumnRect(const DRAWITEMSTRUCT& item, int column)
{
    RECT rect{};
    // LVM_GETSUBITEMRECT takes its request through the rectangle it fills: the column in top and
    // the kind of rectangle in left. If the call fails, the whole item rectangle stands in for the
    // cell.
    rect.top = column;
    rect.left = LVIR_BOUNDS;
    if (!item.hwndItem ||
        !SendMessageW(item.hwndItem, LVM_GETSUBITEMRECT, item.itemID, reinterpret_cast<LPARAM>(&rect)))
        return item.rcItem;
    return rect;
}

} // namespace

// ---- Items --------------------------------------------------------------------------------------------------------------

CZR_NuboFontPreviewItem::~CZR_NuboFontPreviewItem()
{
    if (m_sampleFont)
        DeleteObject(m_sampleFont);
}

// With left 0, a name 50 wide and a widest name of 120, the sample starts at 0 + 4 + 120 + 8 =
// 132, so samples line up down the list; in an edit field it starts at 0 + 4 + 50 + 16 = 70. The
// name's own width still counts in a list, because the widest was measured in a font that may
// differ from the one in dc, and the sample must not run over the name.
int CZR_NuboFontPreviewItem::SampleLeft(HDC dc, int left, bool editField) const
{
    const int name = m_font ? TextWidth(dc, FaceOf(*m_font)) : 0;
    if (editField)
        return left + kNameLeft + name + kSampleGapInEditField;
    const int widest = m_list ? m_list->GetWidestName() : 0;
    return left + kNameLeft + std::max(name, widest) + kSampleGapAfterWidest;
}

bool CZR_NuboFontPreviewItem::DrawDigiFont(DRAWITEMSTRUCT*, int)
{
    // Stub: the preview image stored in a Digi design file comes with the design library's Digi
    // reader; until it can be read (and then decoded once and cached, its offset and length
    // checked) Digi fonts show a rendered sample like any other font.
    return false;
}

bool CZR_NuboFontPreviewItem::Draw(DRAWITEMSTRUCT* item, int mode)
{
    if (!item || !item->hDC)
        return true;
    if (DrawDigiFont(item, mode))
        return true;
    HDC dc = item->hDC;
    const RECT& rect = item->rcItem;
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &rect);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    HBRUSH brush = m_list ? (selected ? m_list->GetHighlightBrush() : m_list->GetBackgroundBrush()) : nullptr;
    if (brush)
        FillRect(dc, &rect, brush);
    // Without this the text would paint its own background box over the fill.
    SetBkMode(dc, TRANSPARENT);
    const int middle = (rect.top + rect.bottom) / 2;
    if (!m_font) {
        // An item without a font is drawn as a row of hyphens; one hyphen is enough to measure the
        // line height.
        int height = 0;
        TextWidth(dc, u"-", &height);
        TextOutW(dc, rect.left + kNameLeft, middle - height / 2, kSeparatorText, 16);
        return true;
    }
    const std::u16string_view name = FaceOf(*m_font);
    int nameHeight = 0;
    TextWidth(dc, name, &nameHeight);
    if (mode == kFontPreviewReportMode) {
        RECT cell = ColumnRect(*item, 0);
        DrawTextW(dc, name.data(), static_cast<int>(name.size()), &cell, DT_SINGLELINE | DT_VCENTER);
    } else {
        TextOutW(dc, rect.left + kNameLeft, middle - nameHeight / 2, name.data(), static_cast<int>(name.size()));
    }
    if (!m_sampleFont) {
        LOGFONTW logFont = m_font->GetLogFont();
        // A width of 0 lets the font mapper choose one that suits the height. The negative height
        // asks for character height rather than cell height, scaled to the device: at 144 dots per
        // inch it is -(12 * 144 / 96) = -18.
        logFont.lfWidth = 0;
        logFont.lfHeight = -MulDiv(kPreviewPixels, GetDeviceCaps(dc, LOGPIXELSY), 96);
        m_sampleFont = CreateFontIndirectW(&logFont);
        if (!m_sampleFont)
            return true;
    }
    const HGDIOBJ previous = SelectObject(dc, m_sampleFont);
    const std::u16string_view sample(kFontSampleText);
    if (mode == kFontPreviewReportMode) {
        RECT cell = ColumnRect(*item, 1);
        DrawTextW(dc, sample.data(), static_cast<int>(sample.size()), &cell, DT_SINGLELINE | DT_VCENTER);
    } else {
        // The name was measured in the item's own font, as it was drawn.
        SelectObject(dc, previous);
        const int left = SampleLeft(dc, rect.left, (item->itemState & ODS_COMBOBOXEDIT) != 0);
        SelectObject(dc, m_sampleFont);
        int sampleHeight = 0;
        TextWidth(dc, sample, &sampleHeight);
        TextOutW(dc, left, middle - sampleHeight / 2, sample.data(), static_cast<int>(sample.size()));
    }
    // The sample font has to leave the device context before it is deleted. It is not kept, so the
    // next draw makes it afresh for the resolution of its own device.
    SelectObject(dc, previous);
    DeleteObject(m_sampleFont);
    m_sampleFont = nullptr;
    return true;
}

// ---- The list -----------------------------------------------------------------------------------------------------------

CZR_NuboFontPreviewList::~CZR_NuboFontPreviewList()
{
    Clear();
    if (m_highlightBrush)
        DeleteObject(m_highlightBrush);
    if (m_backgroundBrush)
        DeleteObject(m_backgroundBrush);
}

void CZR_NuboFontPreviewList::Clear()
{
    m_items.clear();
}

bool CZR_NuboFontPreviewList::RemoveAt(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

bool CZR_NuboFontPreviewList::Build(const std::vector<std::unique_ptr<CZR_NuboFont>>& fonts, HWND window)
{
    HDC dc = GetDC(window);
    HFONT measuring = nullptr;
    HGDIOBJ previous = nullptr;
    if (dc) {
        // Names are measured in the default interface font at the preview size, not in whatever
        // font the context comes with.
        if (HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT)) {
            LOGFONTW logFont{};
            if (GetObjectW(gui, sizeof(logFont), &logFont)) {
                logFont.lfHeight = -MulDiv(kPreviewPixels, GetDeviceCaps(dc, LOGPIXELSY), 96);
                measuring = CreateFontIndirectW(&logFont);
                if (measuring)
                    previous = SelectObject(dc, measuring);
            }
        }
    }
    // Brushes from an earlier Build are released here, since the list can be rebuilt any number of
    // times.
    if (m_highlightBrush)
        DeleteObject(m_highlightBrush);
    if (m_backgroundBrush)
        DeleteObject(m_backgroundBrush);
    m_highlightBrush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    m_backgroundBrush = CreateSolidBrush(dc ? GetBkColor(dc) : GetSysColor(COLOR_WINDOW));
    Clear();
    m_items.reserve(fonts.size());
    int widest = 0;
    for (const std::unique_ptr<CZR_NuboFont>& font : fonts) {
        if (dc && font)
            widest = std::max(widest, TextWidth(dc, FaceOf(*font)));
        // An empty font slot still gets an item, which keeps item indexes equal to font indexes.
        m_items.push_back(std::make_unique<CZR_NuboFontPreviewItem>(font.get(), this));
    }
    m_widestName = widest;
    if (dc) {
        if (previous)
            SelectObject(dc, previous);
        if (measuring)
            DeleteObject(measuring);
        ReleaseDC(window, dc);
    }
    return true;
}

// ---- The menu -----------------------------------------------------------------------------------------------------------

CZR_NuboFontMenu::~CZR_NuboFontMenu()
{
    m_previews.Clear();
}

void CZR_NuboFontMenu::Fill(const std::vector<std::unique_ptr<CZR_NuboFont>>& fonts, HWND window)
{
    m_window = window;
    m_previews.Build(fonts, window);
    m_firstCommand = 7000;
    // MakeOwnerDraw pairs by position, so the entry of font 0 has to be the first in the menu;
    // anything ahead of it would shift the pairing.
    for (size_t i = 0; i < fonts.size(); ++i) {
        const char16_t* name = fonts[i] ? fonts[i]->GetFaceName().GetText() : nullptr;
        AppendItem(static_cast<unsigned>(m_firstCommand + static_cast<int>(i)), name ? name : u"");
    }
}

bool CZR_NuboFontMenu::MakeOwnerDraw(bool)
{
    HMENU menu = GetMenu();
    if (!menu)
        return false;
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        MENUITEMINFOW info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        // The type flags read back are kept and owner draw is added to them. The item data is a
        // bare pointer to a preview item, so it goes stale once Fill rebuilds the list, and this
        // method has to run again after that.
        info.fType |= MFT_OWNERDRAW;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(m_previews.Item(static_cast<size_t>(i)));
        SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    }
    return true;
}

bool CZR_NuboFontMenu::DrawFontItem(DRAWITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU || m_firstCommand == 0)
        return false;
    // Command 7003 with a first command of 7000 gives index 3. Until Fill has run, the first
    // command is 0 and the check above refuses every item.
    const int index = static_cast<int>(item->itemID) - m_firstCommand;
    if (index < 0 || static_cast<size_t>(index) >= m_previews.Count())
        return false;
    return m_previews.Item(static_cast<size_t>(index))->Draw(item, 0);
}
