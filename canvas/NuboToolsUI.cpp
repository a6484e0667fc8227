/*
 * Runs the tool bar: a static table gives each button its dialog item, tooltip and tools, and the
 * bar keeps one button current. A press travels from the button's window procedure to the bar's
 * OnButtonPressed, which hands the tool number to the host; a choice in the flyout joins that path
 * through ChooseEntry. SetCurrentTool goes the other way, from a tool number to the button that
 * shows it, without calling the host. The panel takes the place of a placeholder control in the
 * main window and scrolls its column of buttons when the window is too short for it.
 */
#include "canvas/NuboToolsUI.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboToolUI.h"
#include "core/WideStringBuffer.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

// Icon and label are resource ids. A label of 0 means the entry has no text of its own.
struct EntrySpec {
    int tool;
    unsigned icon;
    unsigned label;
};

// The type is the key by which a button finds its row. An item of 0 means a button without a
// control on the dialog, as for types 7 and 20.
struct ButtonSpec {
    int type;
    int item;
    unsigned tooltip;
    std::vector<EntrySpec> entries;
};

// The buttons in the bar's order: their item on dialog 749, tooltip and entries.
const std::vector<ButtonSpec>& ButtonSpecs()
{
    static const std::vector<ButtonSpec> specs = {
        {0, 1693, 61600, {{0, 267, 0}}},
        {1, 1695, 61601, {{1, 268, 0}}},
        {2, 1078, 61602, {{2, 271, 61620}, {3, 296, 61621}, {4, 340, 61622}, {29, 845, 61623}}},
        {6, 1694, 61603, {{6, 295, 0}}},
        {7, 0, 0, {{7, 283, 0}}},
        {8, 1079, 61604, {{8, 284, 0}}},
        {9, 1081, 61605, {{9, 324, 0}}},
        {11, 1083, 61606, {{11, 662, 61606}, {20, 659, 61624}}},
        {10, 1091, 61607, {{10, 818, 0}}},
        {13, 1082, 61608, {{13, 495, 0}}},
        {18, 1940, 61609, {{18, 819, 0}}},
        {14, 1087, 61610, {{14, 661, 0}}},
        {16, 1085, 61611, {{16, 658, 0}}},
        {15, 1089, 61612, {{15, 663, 0}}},
        {17, 1088, 61613, {{17, 660, 0}}},
        {19, 1084, 61614, {{19, 664, 0}}},
        {20, 0, 0, {{20, 659, 0}}},
        {28, 1092, 61615, {{28, 844, 0}}},
        {21,
         1090,
         61616,
         {{21, 821, 61616},
          {26, 822, 61625},
          {22, 817, 61626},
          {25, 824, 61627},
          {27, 820, 61628},
          {23, 823, 61629},
          {30, 884, 61630}}},
    };
    return specs;
}

} // namespace

// The first match in table order wins. Tool 20 gives 61624 from the group of button 11, not the 0
// of its own later row; tool 0 has no label and falls back to the tooltip, 61600. Tool 7 and
// unlisted numbers give 0.
unsigned CZR_NuboToolsPanel::ToolNameStringId(int tool)
{
    for (const ButtonSpec& spec : ButtonSpecs())
        for (const EntrySpec& entry : spec.entries)
            if (entry.tool == tool)
                return entry.label ? entry.label : spec.tooltip;
    return 0;
}

namespace {

const ButtonSpec* SpecOfType(int type)
{
    for (const ButtonSpec& spec : ButtonSpecs())
        if (spec.type == type)
            return &spec;
    return nullptr;
}

// Loaded without LR_SHARED, so the caller owns the icon and must call DestroyIcon. A failed load
// gives null, which the drawing code skips.
HICON LoadProgramIcon(unsigned id, int size)
{
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
}

// The type of the button that shows a tool as current.
int ButtonTypeForTool(int tool)
{
    switch (tool) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 28:
        return tool;
    case 2:
    case 3:
    case 4:
    case 29:
        return 2;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 30:
        return 21;
    default:
        return 0;
    }
}

} // namespace

// ---- Entries and the button model ----------------------------------------------------------------------------------

CZR_NuboToolsEntry::~CZR_NuboToolsEntry()
{
    if (icon)
        DestroyIcon(icon);
}

CZR_NuboToolsButtonUI::~CZR_NuboToolsButtonUI()
{
    for (HICON& frame : m_frames)
        if (frame) {
            DestroyIcon(frame);
            frame = nullptr;
        }
}

// A button with several entries takes on the face of the selected tool: tool 4 makes the text
// button show entry 4. Deselecting ignores the tool and keeps that entry, so the next press on the
// button brings back tool 4, not 2.
void CZR_NuboToolsButtonUI::SetSelected(bool selected, int tool)
{
    m_selected = selected;
    if (selected && m_entries.size() >= 2)
        for (const auto& entry : m_entries)
            if (entry->tool == tool) {
                m_current = entry.get();
                break;
            }
    InvalidateButton();
}

void CZR_NuboToolsButtonUI::ChooseEntry(int tool)
{
    for (const auto& entry : m_entries)
        if (entry->tool == tool) {
            // Set before the bar is told, because OnButtonPressed asks this button for its current
            // tool.
            m_current = entry.get();
            InvalidateButton();
            if (m_bar)
                m_bar->OnButtonPressed(this);
            return;
        }
}

// Without a current entry the first one counts, and without entries the type does; in the table
// each type equals the tool of its first entry.
int CZR_NuboToolsButtonUI::GetCurrentToolId()
{
    if (m_current)
        return m_current->tool;
    return m_entries.empty() ? m_type : m_entries.front()->tool;
}

void CZR_NuboToolsButtonUI::SetCurrentEntry(CZR_NuboToolsEntry* entry)
{
    m_current = entry;
}

void CZR_NuboToolsButtonUI::AddEntryWithoutIcon(int tool, unsigned labelId)
{
    auto entry = std::make_unique<CZR_NuboToolsEntry>();
    entry->tool = tool;
    if (labelId > 0) {
        WideStringBuffer text;
        if (text.LoadResourceString(labelId) && text.GetText())
            entry->label = text.GetText();
    }
    // Entries are held by pointer, so m_current stays valid when the vector grows.
    m_entries.push_back(std::move(entry));
}

void CZR_NuboToolsButtonUI::AddEntry(int tool, unsigned iconId, unsigned labelId)
{
    AddEntryWithoutIcon(tool, labelId);
    m_entries.back()->iconId = iconId;
    m_entries.back()->icon = LoadProgramIcon(iconId, 16);
}

// Appends without looking for duplicates, so the callers check that the list is empty first.
void CZR_NuboToolsButtonUI::AddEntriesOfType()
{
    if (const ButtonSpec* spec = SpecOfType(m_type))
        for (const EntrySpec& entry : spec->entries)
            AddEntry(entry.tool, entry.icon, entry.label);
    if (!m_entries.empty())
        m_current = m_entries.front().get();
}

void CZR_NuboToolsButtonUI::LoadFrameIcons()
{
    if (!m_frames[0])
        m_frames[0] = LoadProgramIcon(kHoverFrame, 24);
    if (!m_frames[2])
        m_frames[2] = LoadProgramIcon(kSelectedFrame, 24);
    if (!m_frames[3])
        m_frames[3] = LoadProgramIcon(kFlyoutMarker, 24);
}

// ---- The button window ---------------------------------------------------------------------------------------------

CZR_NuboToolsButton::~CZR_NuboToolsButton()
{
    if (m_timer && m_window)
        KillTimer(m_window, m_timer);
    // The flyout holds a pointer to this button and its window is created on this one, so it goes
    // while both still exist.
    m_flyout.reset();
    UnbindObject();
}

bool CZR_NuboToolsButton::OnAttached()
{
    // ButtonProc finds its object through the window, so the binding comes before the procedure is
    // replaced.
    BindObject();
    ReplaceWindowProc(&CZR_NuboToolsButton::ButtonProc);
    if (m_entries.empty())
        AddEntriesOfType();
    if (HasFlyout() && !m_flyout) {
        m_flyout = std::make_unique<CZR_NuboToolsExtrasDialog>(this);
        if (!m_flyout->CreateModeless(CZR_NuboToolsExtrasDialog::kTemplate, m_window))
            m_flyout.reset();
    }
    LoadFrameIcons();
    return true;
}

void CZR_NuboToolsButton::InvalidateButton()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

LRESULT CZR_NuboToolsButton::ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_NuboToolsButton*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return button->OnMessage(hwnd, message, wParam, lParam);
}

LRESULT CZR_NuboToolsButton::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        // Windows sends WM_MOUSELEAVE once per request, so tracking is asked for on entry only;
        // the leave message clears m_hover, and the next move asks again.
        if (!m_hover) {
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            TrackMouseEvent(&track);
            m_hover = true;
            if (auto* dialog = dynamic_cast<CZR_NuboToolsDialog*>(m_bar))
                dialog->OnButtonHover(this);
            InvalidateButton();
        }
        return 0;
    case WM_LBUTTONDOWN:
        // The tool changes at once; holding on opens the flyout.
        if (m_bar)
            m_bar->OnButtonPressed(this);
        // Set after the call to the bar, which deselects its current button first, and that may be
        // this same button. In the other order a second press could leave it unselected.
        m_selected = true;
        m_pressed = true;
        ::SetCapture(hwnd);
        m_timer = SetTimer(hwnd, kPressTimer, kPressMilliseconds, nullptr);
        InvalidateButton();
        return 0;
    case WM_TIMER:
        if (wParam != kPressTimer)
            break;
        KillTimer(hwnd, kPressTimer);
        m_timer = 0;
        // A release before the timer fires has cleared m_pressed, so a short click opens nothing.
        // Capture is given up before Open, which takes it for the flyout.
        if (m_pressed && HasFlyout() && m_flyout) {
            if (GetCapture() == hwnd)
                ::ReleaseCapture();
            m_flyout->Open();
        }
        return 0;
    case WM_LBUTTONUP:
        m_pressed = false;
        if (GetCapture() == hwnd)
            ::ReleaseCapture();
        return 0;
    case WM_MOUSELEAVE:
        m_hover = false;
        InvalidateButton();
        return 0;
    // The chosen tool reads as a checked button, and a press without the mouse (an assistive
    // program's) chooses it as a short click does.
    case BM_GETCHECK:
        return m_selected ? BST_CHECKED : BST_UNCHECKED;
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd) || !m_bar)
            return 0;
        m_bar->OnButtonPressed(this);
        m_selected = true;
        InvalidateButton();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    // The mouse cases above return without coming here, so the standard button never starts its
    // own press handling.
    return CallPreviousProc(hwnd, message, wParam, lParam);
}

// Layers go from back to front: background, selected frame, hover frame, flyout marker, then the
// tool icon. The 16-pixel icon is set in by 4 to centre it in the 24-pixel frame.
void CZR_NuboToolsButton::Draw(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    if (!dc)
        return;
    if (m_bar)
        FillRect(dc, &item.rcItem, m_bar->GetBrush());
    bool selected = m_selected;
    if (item.itemState & ODS_SELECTED)
        selected = !selected;
    const int x = item.rcItem.left, y = item.rcItem.top;
    if (selected && m_frames[2])
        DrawIconEx(dc, x, y, m_frames[2], 24, 24, 0, nullptr, DI_NORMAL);
    if (m_hover && m_frames[0])
        DrawIconEx(dc, x, y, m_frames[0], 24, 24, 0, nullptr, DI_NORMAL);
    if (HasFlyout() && m_frames[3])
        DrawIconEx(dc, x, y, m_frames[3], 24, 24, 0, nullptr, DI_NORMAL);
    if (CZR_NuboToolsEntry* entry = m_current ? m_current : (m_entries.empty() ? nullptr : m_entries.front().get()))
        if (entry->icon)
            DrawIconEx(dc, x + 4, y + 4, entry->icon, 16, 16, 0, nullptr, DI_NORMAL);
}

// ---- The bar -------------------------------------------------------------------------------------------------------

CZR_NuboToolsUI::CZR_NuboToolsUI(NuboCanvasHost* host) : m_host(host)
{
    const auto& specs = ButtonSpecs();
    // The loop stops at the shorter of table and array. Slots left over stay null, which is why
    // the other loops test each button.
    for (size_t i = 0; i < specs.size() && i < m_buttons.size(); ++i)
        m_buttons[i] = std::make_unique<CZR_NuboToolsButton>(this, specs[i].type);
}

// Buttons go before the bar's window, as their destructors still use their own child windows to
// stop timers and unbind. m_current is cleared first because it points at one of them.
CZR_NuboToolsUI::~CZR_NuboToolsUI()
{
    m_tooltips.Destroy();
    m_current = nullptr;
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
        it->reset();
    if (m_brush)
        DeleteObject(m_brush);
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
}

int CZR_NuboToolsUI::ItemOfType(int type)
{
    const ButtonSpec* spec = SpecOfType(type);
    return spec ? spec->item : 0;
}

bool CZR_NuboToolsUI::OnInitDialog()
{
    if (!m_brush)
        m_brush = CreateSolidBrush(kBackground);
    m_tooltips.Create(m_window);
    AttachButtons();
    return true;
}

// A control that fails to attach doesn't stop the rest; the result only tells whether all
// succeeded.
bool CZR_NuboToolsUI::AttachButtons()
{
    bool all = true;
    for (const auto& button : m_buttons) {
        const ButtonSpec* spec = button ? SpecOfType(button->GetType()) : nullptr;
        if (!spec || spec->item == 0) {
            // A button without a control isn't attached to a window, so its entries are added here
            // and it can still report its tool.
            if (button && button->GetEntries().empty())
                button->AddEntriesOfType();
            continue;
        }
        if (!button->AttachToDialogItem(spec->item, GetWindowPtr(), GetUserValue())) {
            all = false;
            continue;
        }
        m_tooltips.AddTool(button->GetWindow(), spec->tooltip);
    }
    return all;
}

bool CZR_NuboToolsUI::OnCommand(int id, const DialogMessage&)
{
    return ItemOfType(2) == id;
}

bool CZR_NuboToolsUI::SelectToolNumber(int tool)
{
    if (m_host)
        m_host->SelectTool(tool, false);
    return true;
}

void CZR_NuboToolsUI::OnButtonPressed(CZR_NuboToolsButtonUI* button)
{
    if (!button)
        return;
    // The old button loses its mark even when it is the one pressed again; the button's window
    // procedure sets the mark afterwards.
    if (m_current)
        m_current->SetSelected(false, m_current->GetCurrentToolId());
    if (m_host)
        m_host->SelectTool(button->GetCurrentToolId(), false);
    m_current = button;
}

// Only the buttons change here. The host is not called, so showing a tool does not select it a
// second time.
void CZR_NuboToolsUI::SetCurrentTool(int tool)
{
    if (m_current)
        m_current->SetSelected(false, m_current->GetCurrentToolId());
    CZR_NuboToolsButton* button = GetButtonForTool(tool);
    if (button)
        button->SetSelected(true, tool);
    m_current = button;
}

void CZR_NuboToolsUI::EnableButtons(bool enable)
{
    for (const auto& button : m_buttons)
        if (button && button->GetWindow())
            EnableWindow(button->GetWindow(), enable ? TRUE : FALSE);
}

CZR_NuboToolsButton* CZR_NuboToolsUI::GetButton(int type) const
{
    for (const auto& button : m_buttons)
        if (button && button->GetType() == type)
            return button.get();
    return nullptr;
}

CZR_NuboToolsButton* CZR_NuboToolsUI::GetButtonForTool(int tool) const
{
    return GetButton(ButtonTypeForTool(tool));
}

CZR_NuboToolsButton* CZR_NuboToolsUI::GetButtonOnItem(int item) const
{
    // Item 0 is refused because the buttons without a control would all match it.
    for (const auto& button : m_buttons)
        if (button && ItemOfType(button->GetType()) == item && item != 0)
            return button.get();
    return nullptr;
}

// ---- The dialog: presses with a flag, hover, owner-draw --------------------------------------------------------------

void CZR_NuboToolsDialog::OnButtonPressed(CZR_NuboToolsButtonUI* button, int flag)
{
    if (!button)
        return;
    if (m_current)
        m_current->SetSelected(false, m_current->GetCurrentToolId());
    // The flag reaches the host as the second argument, which the one-argument form always passes
    // as false.
    if (m_host)
        m_host->SelectTool(button->GetCurrentToolId(), flag != 0);
    m_current = button;
}

void CZR_NuboToolsDialog::OnButtonHover(CZR_NuboToolsButtonUI* button)
{
    if (button)
        (void)button->GetCurrentToolId();
}

bool CZR_NuboToolsDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item)
{
    CZR_NuboToolsButton* button = GetButtonOnItem(id);
    if (!button || !item)
        return false;
    button->Draw(*item);
    return true;
}

bool CZR_NuboToolsDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == ItemOfType(2)) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return true;
    }
    return false;
}

// ---- The panel -----------------------------------------------------------------------------------------------------

bool CZR_NuboToolsPanel::CreatePanel(HWND mainWindow)
{
    if (!mainWindow || m_window)
        return false;
    if (!m_brush)
        m_brush = CreateSolidBrush(kBackground);
    CZR_Control placeholder;
    HWND parent = mainWindow;
    if (!placeholder.AttachToDialogItem(kPlaceItem, &parent, 0))
        return false;
    // The placeholder marks where the panel goes. Its rectangle must be read before it is
    // destroyed, and the panel later takes over its id so that a lookup of kPlaceItem finds the
    // panel.
    CZR_Rect place;
    placeholder.GetRectInParent(place);
    if (HWND item = placeholder.GetWindow())
        DestroyWindow(item);
    if (!CreateModeless(kTemplate, mainWindow))
        return false;
    SetWindowLongPtrW(m_window, GWLP_ID, kPlaceItem);
    SetWindowPos(m_window, nullptr, place.left, place.top, place.Width(), place.Height(),
                 SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(m_window, SW_SHOW);
    return true;
}

bool CZR_NuboToolsPanel::OnPaint(const DialogMessage&)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_window, &paint);
    if (!dc)
        return true;
    RECT client{};
    ::GetClientRect(m_window, &client);
    FillRect(dc, &client, m_brush);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DC_PEN));
    // One unbroken path: light up the left side and along the top, then dark down the right and
    // back along the bottom, which makes the panel look raised.
    SetDCPenColor(dc, RGB(128, 128, 128));
    MoveToEx(dc, 0, client.bottom - 1, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, client.right - 1, 0);
    SetDCPenColor(dc, RGB(50, 50, 50));
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, 0, client.bottom - 1);
    SelectObject(dc, previous);
    if (IsScrolling()) {
        // An arrow that has nothing more to show in its direction is drawn faint.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
        const int middle = client.right / 2;
        auto arrow = [&](int tipY, int baseY, bool live) {
            SetDCBrushColor(dc, live ? RGB(40, 40, 40) : RGB(165, 165, 165));
            const POINT points[3] = {{middle, tipY}, {middle - 6, baseY}, {middle + 6, baseY}};
            Polygon(dc, points, 3);
        };
        arrow(3, kArrowHeight - 4, m_scroll > 0);
        arrow(client.bottom - 4, client.bottom - kArrowHeight + 3, m_scroll < m_scrollRange);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    EndPaint(m_window, &paint);
    return true;
}

// Runs once, while the items are still where the template put them. PlaceItems computes each
// position from these records and not from the last one, so repeated scrolling adds up no error.
void CZR_NuboToolsPanel::RememberPlaces()
{
    if (!m_places.empty() || !m_window)
        return;
    int top = 0, bottom = 0;
    for (HWND child = ::GetWindow(m_window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_CHILD))
            continue;
        ItemPlace place{child, {}};
        ::GetWindowRect(child, &place.rect);
        POINT corners[2] = {{place.rect.left, place.rect.top}, {place.rect.right, place.rect.bottom}};
        ScreenToClient(m_window, &corners[0]);
        ScreenToClient(m_window, &corners[1]);
        place.rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        top = m_places.empty() ? place.rect.top : std::min<int>(top, place.rect.top);
        bottom = std::max<int>(bottom, place.rect.bottom);
        m_places.push_back(place);
    }
    // The column needs its items plus the margin above the first one again below the last.
    m_margin = top;
    m_contentHeight = m_places.empty() ? 0 : bottom + top;
}

int CZR_NuboToolsPanel::ScrollStep() const
{
    // One button's pitch: the distance between the tops of the first two buttons.
    int first = -1, second = -1;
    for (const ItemPlace& place : m_places) {
        const int height = place.rect.bottom - place.rect.top;
        if (height < 4)
            continue;
        // Keeps the two smallest tops: for 30, 4 and 56 first ends as 4 and second as 30, a step
        // of 26.
        if (first < 0 || place.rect.top < first) {
            second = first;
            first = place.rect.top;
        } else if (second < 0 || place.rect.top < second) {
            second = place.rect.top;
        }
    }
    return second > first && first >= 0 ? second - first : 24;
}

void CZR_NuboToolsPanel::PlaceItems()
{
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int height = client.bottom;
    // Between the arrow strips the column shows what fits; its ends are kept the template's margin.
    const int band = height - 2 * kArrowHeight;
    // With a height of 300, content of 504 and, say, strips of 12, the band is 276 and the range
    // 228. Fully scrolled, the content ends at 504 + 12 - 228 = 288, just where the lower strip
    // begins.
    m_scrollRange = height >= m_contentHeight || m_places.empty() ? 0 : std::max(0, m_contentHeight - band);
    // A taller window shortens the range, so an old offset could lie beyond its end.
    m_scroll = std::clamp(m_scroll, 0, m_scrollRange);
    const int shift = IsScrolling() ? kArrowHeight - m_scroll : 0;
    for (const ItemPlace& place : m_places) {
        if (!IsWindow(place.window))
            continue;
        const int top = place.rect.top + shift;
        const int bottom = place.rect.bottom + shift;
        MoveWindow(place.window, place.rect.left, top, place.rect.right - place.rect.left, bottom - top, TRUE);
        // An item cut by an arrow strip is hidden whole: half a button is a poor target.
        const bool inside = !IsScrolling() || (top >= kArrowHeight && bottom <= height - kArrowHeight);
        if (inside != (IsWindowVisible(place.window) != FALSE))
            ShowWindow(place.window, inside ? SW_SHOWNA : SW_HIDE);
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

// Returns true only if the offset changed; at either end the clamp leaves it alone and nothing is
// moved or repainted.
bool CZR_NuboToolsPanel::ScrollTo(int offset)
{
    const int wanted = std::clamp(offset, 0, m_scrollRange);
    if (wanted == m_scroll)
        return false;
    m_scroll = wanted;
    PlaceItems();
    return true;
}

bool CZR_NuboToolsPanel::OnSize(int, int)
{
    // Must come before PlaceItems, which works from these records and moves the items away from
    // their template places.
    RememberPlaces();
    PlaceItems();
    return true;
}

bool CZR_NuboToolsPanel::OnLButtonDown(int, int y, WPARAM)
{
    if (!IsScrolling())
        return false;
    RECT client{};
    ::GetClientRect(m_window, &client);
    // Each click on a strip moves one button pitch; a click between the strips is consumed without
    // scrolling.
    if (y < kArrowHeight)
        ScrollTo(m_scroll - ScrollStep());
    else if (y >= client.bottom - kArrowHeight)
        ScrollTo(m_scroll + ScrollStep());
    return true;
}

// A positive delta scrolls up. Multiplying before dividing keeps small steps: a delta of 40 with a
// step of 26 gives 1040 / 120 = 8, while 40 / 120 first would give 0.
bool CZR_NuboToolsPanel::OnMouseWheel(int delta, const DialogMessage&)
{
    if (!IsScrolling())
        return false;
    // A notch is 120; a fine-grained wheel's smaller steps add up to the same.
    ScrollTo(m_scroll - delta * ScrollStep() / 120);
    return true;
}

void CZR_NuboToolsPanel::SetCurrentTool(int tool)
{
    CZR_NuboToolsDialog::SetCurrentTool(tool);
    // A tool chosen by its key shows its button even when the column had scrolled past it.
    CZR_NuboToolsButton* button = GetButtonForTool(tool);
    if (!IsScrolling() || !button || !button->GetWindow())
        return;
    for (const ItemPlace& place : m_places) {
        if (place.window != button->GetWindow())
            continue;
        RECT client{};
        ::GetClientRect(m_window, &client);
        const int top = place.rect.top + kArrowHeight - m_scroll;
        const int bottom = place.rect.bottom + kArrowHeight - m_scroll;
        // Either way the item ends a margin clear of the strip. With strips of 12, a margin of 4,
        // a height of 300 and an item bottom of 400, the offset is 400 + 4 + 24 - 300 = 128, which
        // puts the bottom at 400 + 12 - 128 = 284, 4 above the strip at 288. ScrollTo clamps the
        // offset for items near the ends.
        if (top < kArrowHeight)
            ScrollTo(place.rect.top - m_margin);
        else if (bottom > client.bottom - kArrowHeight)
            ScrollTo(place.rect.bottom + m_margin + 2 * kArrowHeight - client.bottom);
        return;
    }
}
