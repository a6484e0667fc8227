/*
 * Runs the bar from one table, whose rows tie a button to its command, caption, icons and tooltip.
 * InitControls walks the table to attach the controls, and FindButton walks it again to turn a
 * command id back into a button. Painting goes through the bar: a button's hover procedure or
 * Enable marks it for repainting, WM_DRAWITEM reaches the bar, and PreTranslateMessage passes it
 * to that button's Draw. Clicks go through the bar's OnCommand to the owner. The bar's brush is
 * shared by the button backgrounds and the captions, so it must outlive both.
 */
#include "workspace/NuboQuickbarUI.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kHoverSize = 40;
// Centres the icon in the hover picture: 4 + 32 + 4 = 40.
constexpr int kIconInset = 4;
constexpr int kCaptionPixels = 9;
constexpr COLORREF kDisabledGrey = RGB(128, 128, 128);

struct ButtonRow {
    CZR_NuboQuickbarUI::Button button;
    // Serves both as the button's item id in the dialog template and as the command it sends.
    int command;
    int caption;
    unsigned icon;
    // 0 when there is none; Draw then makes a grey shape from the normal icon.
    unsigned disabledIcon;
    unsigned tooltip;
};

// Spare, Store and MatLoad have no row and so get no icon, window or tooltip here. The row order
// also decides which entry of m_captions a caption gets.
constexpr ButtonRow kRows[] = {
    {CZR_NuboQuickbarUI::New, 57600, 1921, 794, 0, 129},     {CZR_NuboQuickbarUI::Open, 57601, 1922, 795, 0, 130},
    {CZR_NuboQuickbarUI::Save, 57603, 1923, 799, 0, 131},    {CZR_NuboQuickbarUI::Cut, 57635, 1924, 791, 848, 952},
    {CZR_NuboQuickbarUI::Copy, 57634, 1925, 790, 847, 953},  {CZR_NuboQuickbarUI::Paste, 57637, 1926, 796, 849, 954},
    {CZR_NuboQuickbarUI::Undo, 57643, 1927, 802, 851, 955},  {CZR_NuboQuickbarUI::Redo, 57644, 1928, 798, 850, 956},
    {CZR_NuboQuickbarUI::Import, 32831, 1929, 781, 0, 957},  {CZR_NuboQuickbarUI::Trace, 32884, 1930, 801, 0, 958},
    {CZR_NuboQuickbarUI::Library, 32825, 1931, 793, 0, 959}, {CZR_NuboQuickbarUI::Preview, 32838, 1933, 797, 0, 220},
    {CZR_NuboQuickbarUI::Cutter, 32780, 1934, 792, 0, 962},
};

constexpr int kStoreCommand = 33309;
constexpr int kMatLoadCommand = 33420;

HICON LoadIconResource(unsigned id)
{
    // Null for id 0 makes SetIcon and SetDisabledIcon return false and keep the icon they have.
    if (!id)
        return nullptr;
    // Loaded without LR_SHARED, so the handle belongs to the caller, who must destroy it.
    return static_cast<HICON>(LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0));
}

} // namespace

// ---- Button ----------------------------------------------------------------------------------------------------------

CZR_NuboQuickbarButton::~CZR_NuboQuickbarButton()
{
    // The button owns all four icons; those that were never loaded are null and skipped.
    for (HICON icon : {m_hoverIcon, m_pressedIcon, m_normalIcon, m_disabledIcon})
        if (icon)
            DestroyIcon(icon);
}

bool CZR_NuboQuickbarButton::OnAttached()
{
    // Binding comes before the procedure is replaced, because HoverWindowProc looks the button up
    // from its window and hands messages to DefWindowProcW when it finds none.
    BindObject();
    ReplaceWindowProc(HoverWindowProc);
    m_hover = false;
    m_hoverIcon = LoadIconResource(kQuickbarHoverIcon);
    m_pressedIcon = LoadIconResource(kQuickbarPressedIcon);
    return true;
}

bool CZR_NuboQuickbarButton::Enable(bool enable)
{
    // Buttons that were never attached end here, so EnableButtons can include Store without harm.
    if (!m_window)
        return false;
    EnableWindow(m_window, enable ? TRUE : FALSE);
    // The disabled state is drawn with a different picture, so the whole button must be repainted.
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

bool CZR_NuboQuickbarButton::SetIcon(unsigned iconId)
{
    HICON icon = LoadIconResource(iconId);
    if (!icon)
        return false;
    // The old icon goes only after the new one has loaded, so a failed load leaves the button as
    // it was. Nothing is repainted here; a change on a visible button shows at its next repaint.
    if (m_normalIcon)
        DestroyIcon(m_normalIcon);
    m_normalIcon = icon;
    return true;
}

bool CZR_NuboQuickbarButton::SetDisabledIcon(unsigned iconId)
{
    HICON icon = LoadIconResource(iconId);
    if (!icon)
        return false;
    if (m_disabledIcon)
        DestroyIcon(m_disabledIcon);
    m_disabledIcon = icon;
    return true;
}

void CZR_NuboQuickbarButton::Draw(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC)
        return;
    ++m_repaints;
    HDC dc = item->hDC;
    RECT area = item->rcItem;
    // Covers the whole area first, because the hover procedure suppresses the normal erasing. The
    // layers then follow from back to front: pressed picture, hover picture, icon.
    FillRect(dc, &area, m_bar ? m_bar->GetBrush() : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if ((item->itemState & ODS_SELECTED) && m_pressedIcon)
        DrawIconEx(dc, 0, 0, m_pressedIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    if (m_hover && m_hoverIcon)
        DrawIconEx(dc, 0, 0, m_hoverIcon, kHoverSize, kHoverSize, 0, nullptr, DI_NORMAL);
    if (item->itemState & ODS_DISABLED) {
        if (m_disabledIcon)
            DrawIconEx(dc, kIconInset, kIconInset, m_disabledIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        else if (m_normalIcon)
            DrawIconMonochrome(dc, kIconInset, kIconInset, m_normalIcon, kIconSize, kIconSize, kDisabledGrey);
    } else if (m_normalIcon) {
        DrawIconEx(dc, kIconInset, kIconInset, m_normalIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
}

LRESULT CZR_NuboQuickbarButton::HoverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_NuboQuickbarButton*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        // Further moves inside the button skip this block, so it is not repainted for each of
        // them.
        if (!button->m_hover) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            TrackMouseEvent(&track);
            button->m_hover = true;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        break;
    case WM_MOUSELEAVE:
        button->m_hover = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case WM_ERASEBKGND:
        // Nonzero tells Windows that the background is done. Draw fills it anyway, and erasing it
        // first would flicker.
        return 1;
    default:
        break;
    }
    // Mouse messages still reach the previous procedure after the hover state is updated; without
    // that the button would not press or click.
    return button->CallPreviousProc(hwnd, message, wParam, lParam);
}

// ---- Bar -------------------------------------------------------------------------------------------------------------

CZR_NuboQuickbarUI::CZR_NuboQuickbarUI(CZR_NuboWorkspaceUI* owner) : m_owner(owner)
{
    // Every slot gets an object, including those that never get a window, so GetButton and
    // EnableButtons need no null test.
    for (auto& button : m_buttons)
        button = std::make_unique<CZR_NuboQuickbarButton>(this);
}

CZR_NuboQuickbarUI::~CZR_NuboQuickbarUI()
{
    // The controls go before the brush they are painted with. The font is a member and is released
    // after this body, when the captions that use it are gone.
    m_tooltips.Destroy();
    for (CZR_ControlStaticText& caption : m_captions)
        caption.Destroy();
    for (auto& button : m_buttons)
        button->Destroy();
    if (m_brush)
        DeleteObject(m_brush);
}

bool CZR_NuboQuickbarUI::Create()
{
    if (!m_owner || !m_owner->GetWindow())
        return false;
    // Made before the child window, whose first painting already needs it, and kept if Create is
    // called again.
    if (!m_brush)
        m_brush = CreateSolidBrush(kQuickbarBackground);
    SetBackgroundBrush(m_brush);
    CZR_Rect place{};
    CZR_Control placeholder;
    HWND ownerWindow = m_owner->GetWindow();
    // The owner's dialog marks the bar's position with a placeholder item; its rectangle is taken
    // over and the item removed. If it is missing, the rectangle stays all zero.
    if (placeholder.AttachToDialogItem(kQuickbarPlaceItem, &ownerWindow, 0)) {
        placeholder.GetRectInParent(place);
        DestroyWindow(placeholder.GetWindow());
    }
    if (!CreateChild(kQuickbarTemplate, &place, m_owner))
        return false;
    ShowWindow(m_window, SW_SHOW);
    return true;
}

bool CZR_NuboQuickbarUI::OnInitDialog()
{
    return InitControls();
}

bool CZR_NuboQuickbarUI::InitControls()
{
    m_font = std::make_unique<GdiFont>();
    // Scales 9 pixels at 96 dpi in whole numbers: at 144 dpi, 9 * 144 / 96 gives 13.
    m_font->SetSize(kCaptionPixels * GetScreenDpi() / 96);
    m_tooltips.Create(m_window);
    size_t caption = 0;
    for (const ButtonRow& row : kRows) {
        CZR_NuboQuickbarButton& button = *m_buttons[row.button];
        // Icons need no window and are loaded before attaching, so they are there for the first
        // painting.
        button.SetIcon(row.icon);
        if (row.disabledIcon)
            button.SetDisabledIcon(row.disabledIcon);
        button.AttachToDialogItem(row.command, &m_window, 0);
        // Counted by row, not by button value: Undo is button 7 but takes caption 6, because Spare
        // has no row.
        CZR_ControlStaticText& text = m_captions[caption++];
        if (text.AttachToDialogItem(row.caption, &m_window, 0) && m_font->GetFont())
            SendMessageW(text.GetWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetFont()), TRUE);
        m_tooltips.AddTool(button.GetWindow(), row.tooltip);
    }
    return true;
}

bool CZR_NuboQuickbarUI::PreTranslateMessage(const DialogMessage& message)
{
    // Windows sends this message to the parent of an owner-drawn control, so it arrives at the bar
    // and CtlID tells which button is meant: 57603 leads to Save.
    if (message.message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
        if (item)
            if (CZR_NuboQuickbarButton* button = FindButton(static_cast<int>(item->CtlID)))
                button->Draw(item);
    }
    return CZR_Dialog::PreTranslateMessage(message);
}

CZR_NuboQuickbarButton* CZR_NuboQuickbarUI::FindButton(int id)
{
    for (const ButtonRow& row : kRows)
        if (row.command == id)
            return m_buttons[row.button].get();
    // The two buttons without a table row are still found by their commands.
    if (id == kStoreCommand)
        return m_buttons[Store].get();
    if (id == kMatLoadCommand)
        return m_buttons[MatLoad].get();
    return nullptr;
}

HBRUSH CZR_NuboQuickbarUI::OnCtlColorStatic(HDC dc, HWND)
{
    SetBkMode(dc, TRANSPARENT);
    // The same brush as the bar's background makes the captions blend in. The bar keeps ownership;
    // Windows does not delete a brush returned here.
    return m_brush;
}

bool CZR_NuboQuickbarUI::OnCommand(int id, const DialogMessage& message)
{
    return m_owner && m_owner->OnCommand(id, message);
}

void CZR_NuboQuickbarUI::EnableButtons(bool enable)
{
    // New and Open are left out and keep their state, so they stay usable while the others are
    // off.
    for (Button b : {Save, Cut, Copy, Paste, Undo, Redo, Import, Trace, Library, Preview, Cutter, Store})
        m_buttons[b]->Enable(enable);
}
