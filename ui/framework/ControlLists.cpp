#include "ui/framework/ControlLists.h"

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>

namespace {

constexpr int kMaxDropListText = 256;
constexpr int kSplitBarFirstId = 10000;
int g_splitBarIds = kSplitBarFirstId;

constexpr COLORREF kSplitLight = RGB(227, 227, 227);
constexpr COLORREF kSplitHighlight = RGB(255, 255, 255);
constexpr COLORREF kSplitDark = RGB(105, 105, 105);
constexpr COLORREF kSplitShadow = RGB(160, 160, 160);

ControlWindowClass g_splitBarClass;

} // namespace

// ---- Drop-down list ----------------------------------------------------------------------------------

int CZR_ControlDropList::AddStringId(unsigned stringId)
{
    WideStringBuffer text;
    (void)text.LoadResourceString(stringId);
    return AddString(text.GetText() ? text.GetText() : u"");
}

int CZR_ControlDropList::AddString(const char16_t* text)
{
    if (!m_window)
        return -1;
    const LRESULT result = SendMessageW(m_window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : u""));
    m_lastError = static_cast<DWORD>(result);
    return result == CB_ERR || result == CB_ERRSPACE ? -1 : static_cast<int>(result);
}

bool CZR_ControlDropList::RemoveLast()
{
    if (m_window) {
        const LRESULT count = SendMessageW(m_window, CB_GETCOUNT, 0, 0);
        if (count > 0)
            SendMessageW(m_window, CB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
    }
    return true;
}

bool CZR_ControlDropList::SetSelection(int index)
{
    if (m_window)
        SendMessageW(m_window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return true;
}

int CZR_ControlDropList::GetSelection(WideStringBuffer* text)
{
    if (!m_window)
        return -1;
    const LRESULT index = SendMessageW(m_window, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return -1;
    if (text) {
        const LRESULT length = SendMessageW(m_window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length >= 0 && length + 1 <= kMaxDropListText) {
            char16_t buffer[kMaxDropListText] = {};
            SendMessageW(m_window, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
            (void)text->Assign(buffer);
        }
    }
    return static_cast<int>(index);
}

// ---- List view -----------------------------------------------------------------------------------------

CZR_ControlListView::~CZR_ControlListView()
{
    if (m_imageList)
        ImageList_Destroy(m_imageList);
}

bool CZR_ControlListView::OnAttached()
{
    if (m_window)
        SendMessageW(m_window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    m_columnCount = 0;
    return true;
}

bool CZR_ControlListView::DeleteAllItems()
{
    return m_window && SendMessageW(m_window, LVM_DELETEALLITEMS, 0, 0) != 0;
}

int CZR_ControlListView::InsertColumn(int position, const ListViewColumn& column)
{
    if (!m_window)
        return -1;
    WideStringBuffer title(column.title);
    LVCOLUMNW win;
    win.mask = column.mask;
    win.fmt = column.format;
    win.cx = column.width;
    win.pszText = title.GetBuffer() ? title.GetBuffer() : const_cast<char16_t*>(u"");
    win.cchTextMax = static_cast<int>(title.Length()) + 1;
    win.iSubItem = column.subItem;
    win.iImage = column.image;
    win.iOrder = column.order;
    const LRESULT index =
        SendMessageW(m_window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&win));
    if (index < 0)
        return -1;
    ++m_columnCount;
    return static_cast<int>(index);
}

void CZR_ControlListView::SetCheckState(int item, bool checked)
{
    LVITEMW state;
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(m_window, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

int CZR_ControlListView::InsertItem(const ListViewItem& item)
{
    if (!m_window)
        return -1;
    LVITEMW win;
    win.mask = item.mask & 0xFFFF;
    win.iItem = item.item;
    win.iSubItem = item.subItem;
    win.pszText = item.text;
    win.cchTextMax = item.textLength;
    win.iImage = item.image;
    win.lParam = item.parameter;
    const LRESULT index = SendMessageW(m_window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&win));
    if (index >= 0 && (item.mask & ListViewItem::kCheckState))
        SetCheckState(static_cast<int>(index), item.checked);
    return static_cast<int>(index);
}

bool CZR_ControlListView::SetItem(const ListViewItem& item)
{
    if (!m_window)
        return false;
    LVITEMW win;
    win.mask = item.mask & (LVIF_TEXT | LVIF_IMAGE);
    win.iItem = item.item;
    win.iSubItem = item.subItem;
    win.pszText = item.text;
    win.cchTextMax = item.textLength;
    if (item.mask & LVIF_IMAGE)
        win.iImage = item.image;
    if (!SendMessageW(m_window, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&win)))
        return false;
    if (item.mask & ListViewItem::kCheckState)
        SetCheckState(item.item, item.checked);
    if (item.mask & ListViewItem::kRedraw)
        SendMessageW(m_window, LVM_UPDATE, static_cast<WPARAM>(item.item), 0);
    return true;
}

bool CZR_ControlListView::GetItem(ListViewItem& item)
{
    if (!m_window)
        return false;
    LVITEMW win;
    win.mask = item.mask & 0xFFFF;
    win.iItem = item.item;
    win.iSubItem = item.subItem;
    win.pszText = item.text;
    win.cchTextMax = item.textLength;
    if (!SendMessageW(m_window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&win)))
        return false;
    if (item.mask & ListViewItem::kCheckState) {
        const LRESULT state =
            SendMessageW(m_window, LVM_GETITEMSTATE, static_cast<WPARAM>(item.item), LVIS_STATEIMAGEMASK);
        item.checked = ((static_cast<UINT>(state) & LVIS_STATEIMAGEMASK) >> 12) != 1;
    }
    if (item.mask & LVIF_TEXT)
        item.text = win.pszText;
    if (item.mask & LVIF_PARAM)
        item.parameter = win.lParam;
    return true;
}

int CZR_ControlListView::GetSelectedItems(int* out)
{
    if (!m_window)
        return 0;
    const int count = static_cast<int>(SendMessageW(m_window, LVM_GETITEMCOUNT, 0, 0));
    int found = 0;
    for (int i = count - 1; i >= 0; --i)
        if (SendMessageW(m_window, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED) {
            if (out)
                out[found] = i;
            ++found;
        }
    return found;
}

int CZR_ControlListView::GetSelectedIndex()
{
    if (!m_window)
        return -1;
    return static_cast<int>(SendMessageW(m_window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// ---- Tree view -------------------------------------------------------------------------------------------

int CZR_ControlTree::Compare(LPARAM, LPARAM, LPARAM)
{
    return 1;
}

bool CZR_ControlTree::OnSelChanged(const NMTREEVIEWW& notification)
{
    OnItemSelected(notification.itemNew.hItem);
    return true;
}

void CZR_ControlTree::OnItemExpanded(const NMTREEVIEWW&) {}

bool CZR_ControlTree::OnDoubleClick(HTREEITEM item)
{
    OnItemActivated(item);
    return true;
}

void CZR_ControlTree::OnBeginDrag(const NMTREEVIEWW&) {}

bool CZR_ControlTree::OnRightClick(HTREEITEM item)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    OnContextMenu(item, cursor.x, cursor.y, 0);
    return true;
}

void CZR_ControlTree::OnContextMenu(HTREEITEM, int, int, int) {}
void CZR_ControlTree::OnItemSelected(HTREEITEM) {}
void CZR_ControlTree::OnItemActivated(HTREEITEM) {}

bool CZR_ControlTree::IsReady()
{
    return true;
}

bool CZR_ControlTree::HandleNotify(int controlId, NMHDR* header)
{
    if (!header || controlId != m_controlId || !m_window)
        return false;
    const auto& tree = *reinterpret_cast<const NMTREEVIEWW*>(header);
    if (header->code == TVN_BEGINDRAGW)
        OnBeginDrag(tree);
    else if (header->code == TVN_ITEMEXPANDEDW)
        OnItemExpanded(tree);
    else if (header->code == TVN_SELCHANGEDW || header->code == TVN_SELCHANGEDA)
        OnSelChanged(tree);
    else if (header->code == NM_RCLICK && header->hwndFrom == m_window) {
        auto item = reinterpret_cast<HTREEITEM>(SendMessageW(m_window, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
        if (!item)
            item = GetSelectedItem();
        OnRightClick(item);
    } else if (header->code == NM_DBLCLK)
        OnDoubleClick(GetSelectedItem());
    return false;
}

bool CZR_ControlTree::SortChildren(HTREEITEM item)
{
    if (!m_window)
        return false;
    TVSORTCB sort;
    sort.hParent = item;
    sort.lParam = reinterpret_cast<LPARAM>(this);
    sort.lpfnCompare = [](LPARAM first, LPARAM second, LPARAM tree) {
        return reinterpret_cast<CZR_ControlTree*>(tree)->Compare(first, second, 0);
    };
    if (!SendMessageW(m_window, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)))
        return false;
    const WPARAM first = item == nullptr || item == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD;
    auto child = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_window, TVM_GETNEXTITEM, first, first == TVGN_ROOT ? 0 : reinterpret_cast<LPARAM>(item)));
    for (; child; child = reinterpret_cast<HTREEITEM>(
                      SendMessageW(m_window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
        if (SendMessageW(m_window, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(child)) != 0)
            (void)SortChildren(child);
    return true;
}

bool CZR_ControlTree::DeleteItem(HTREEITEM item)
{
    return m_window && SendMessageW(m_window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

bool CZR_ControlTree::SelectItem(HTREEITEM item)
{
    return m_window && SendMessageW(m_window, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

HTREEITEM CZR_ControlTree::GetSelectedItem()
{
    if (!m_window)
        return nullptr;
    return reinterpret_cast<HTREEITEM>(SendMessageW(m_window, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool CZR_ControlTree::SetItemText(const TreeItemText& text)
{
    if (!m_window)
        return false;
    TVITEMW item;
    item.mask = TVIF_HANDLE | ((text.flags & 1) ? TVIF_TEXT : 0);
    item.hItem = text.item;
    item.pszText = text.text;
    item.cchTextMax = text.textLength;
    return SendMessageW(m_window, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

// ---- Tab control -----------------------------------------------------------------------------------------

CZR_ControlTab::CZR_ControlTab()
{
    INITCOMMONCONTROLSEX classes;
    classes.dwICC = ICC_TAB_CLASSES;
    InitCommonControlsEx(&classes);
}

CZR_ControlTab::~CZR_ControlTab()
{
    pageChangeEvent.ClearHandlers();
}

int CZR_ControlTab::InsertPage(HWND page, const char16_t* title)
{
    if (!m_window)
        return -1;
    std::u16string text = title ? title : u"";
    TCITEMW item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text.data();
    item.lParam = reinterpret_cast<LPARAM>(page);
    const WPARAM count = static_cast<WPARAM>(SendMessageW(m_window, TCM_GETITEMCOUNT, 0, 0));
    const LRESULT index = SendMessageW(m_window, TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item));
    if (page) {
        SetParent(page, m_window);
        RECT first{};
        SendMessageW(m_window, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        SetWindowPos(page, nullptr, first.left, first.bottom + 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SelectPage(0);
    return index < 0 ? -1 : static_cast<int>(index);
}

int CZR_ControlTab::AddPage(CZR_Dialog* page, unsigned titleId)
{
    return AddPageWindow(page ? page->GetWindow() : nullptr, titleId);
}

int CZR_ControlTab::AddPageWindow(HWND page, unsigned titleId)
{
    WideStringBuffer title;
    if (!title.LoadResourceString(titleId))
        return -1;
    return InsertPage(page, title.GetText());
}

bool CZR_ControlTab::SelectPage(int index)
{
    if (!m_window)
        return true;
    const int count = static_cast<int>(SendMessageW(m_window, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TCITEMW item;
        item.mask = TCIF_PARAM;
        if (!SendMessageW(m_window, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
            continue;
        if (HWND page = reinterpret_cast<HWND>(item.lParam))
            ShowWindow(page, i == index ? SW_SHOW : SW_HIDE);
    }
    if (SendMessageW(m_window, TCM_GETCURSEL, 0, 0) != index)
        SendMessageW(m_window, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    pageChangeEvent.Fire(*this);
    return true;
}

// ---- Slider ------------------------------------------------------------------------------------------------

CZR_ControlSlider::CZR_ControlSlider() : m_companion(std::make_unique<CZR_ControlEditBox>()) {}

CZR_ControlSlider::~CZR_ControlSlider() = default;

bool CZR_ControlSlider::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t*)
{
    if (!CreateControlWindow(parent, id, rect, u"msctls_trackbar32", u"", 0))
        return false;
    return OnAttached();
}

bool CZR_ControlSlider::SetPosition(int position)
{
    if (!m_window)
        return false;
    SendMessageW(m_window, TBM_SETPOS, TRUE, position);
    return true;
}

// ---- Split bar ---------------------------------------------------------------------------------------------

CZR_ControlSplitBar::CZR_ControlSplitBar()
{
    g_splitBarClass.name = u"WNDCLASS_CONTROLSPLITBAR";
    g_splitBarClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_splitBarClass);
}

CZR_ControlSplitBar::~CZR_ControlSplitBar()
{
    UnbindObject();
}

int CZR_ControlSplitBar::NextControlId()
{
    return ++g_splitBarIds;
}

void CZR_ControlSplitBar::ResetIdCounterForTesting()
{
    g_splitBarIds = kSplitBarFirstId;
}

bool CZR_ControlSplitBar::Create(const CZR_Rect& rect, HWND parent)
{
    if (m_window)
        return false;
    const int id = NextControlId();
    HWND window = CreateWindowExW(0, g_splitBarClass.name, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                  rect.Width(), rect.Height(), parent,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), ProgramResourceModule(), this);
    if (!window)
        return false;
    m_window = window;
    m_controlId = id;
    m_ownsWindow = true;
    m_ownerWindow = parent;
    m_parentWindow = parent;
    OnAttached();
    return true;
}

bool CZR_ControlSplitBar::OnAttached()
{
    BindObject();
    return true;
}

bool CZR_ControlSplitBar::OnLButtonDown(int x, int y, WPARAM)
{
    m_dragStart = POINT{x, y};
    CZR_Control::SetCapture();
    m_dragging = true;
    return false;
}

bool CZR_ControlSplitBar::OnMouseMove(int x, int y, WPARAM)
{
    if (m_dragging)
        OnDrag(x, y);
    else
        SetCursor(LoadCursorW(nullptr, orientation == 1 ? IDC_SIZEWE : IDC_SIZENS));
    return false;
}

bool CZR_ControlSplitBar::OnMouseLeave()
{
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return false;
}

bool CZR_ControlSplitBar::OnLButtonUp(int, int, WPARAM)
{
    CZR_Control::ReleaseCapture();
    m_dragging = false;
    return false;
}

void CZR_ControlSplitBar::OnDrag(int, int) {}

bool CZR_ControlSplitBar::Paint(HDC dc)
{
    if (!dc || !m_window)
        return false;
    RECT client{};
    ::GetClientRect(m_window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DC_PEN));
    const COLORREF colours[4] = {kSplitLight, kSplitHighlight, kSplitDark, kSplitShadow};
    const int offsets[4] = {0, 1, -1, -2};
    for (int i = 0; i < 4; ++i) {
        SetDCPenColor(dc, colours[i]);
        if (orientation == 1) {
            const int x = offsets[i] >= 0 ? client.left + offsets[i] : client.right + offsets[i];
            MoveToEx(dc, x, client.top, nullptr);
            LineTo(dc, x, client.bottom);
        } else {
            const int y = offsets[i] >= 0 ? client.top + offsets[i] : client.bottom + offsets[i];
            MoveToEx(dc, client.left, y, nullptr);
            LineTo(dc, client.right, y);
        }
    }
    SelectObject(dc, previous);
    return false;
}

LRESULT CZR_ControlSplitBar::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bar = dynamic_cast<CZR_ControlSplitBar*>(CZR_Control::FromWindow(hwnd));
    if (!bar)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_DESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        bar->Paint(dc);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        if (bar->OnMouseMove(x, y, wParam))
            return 1;
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (bar->OnLButtonDown(x, y, wParam))
            return 1;
        break;
    case WM_LBUTTONUP:
        if (bar->OnLButtonUp(x, y, wParam))
            return 1;
        break;
    case WM_MOUSELEAVE:
        bar->OnMouseLeave();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
