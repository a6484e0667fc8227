#pragma once
// The remaining standard-control wrappers: the drop-down list, the list view and the tree view of
// templates, the tab control whose pages are child dialogs, the slider, and the program's own split
// bar, a drawn control with its own window class. Controls without a window fail quietly (false or
// -1). User-interface thread only.

#include "core/Event.h"
#include "core/WideStringBuffer.h"
#include "platform/window/CommonControls.h"
#include "ui/framework/Control.h"

#include <memory>
#include <vector>

class CZR_ControlEditBox;

class CZR_ControlDropList : public CZR_Control {
public:
    // The index of the added string; -1 when the combo box refuses (its raw answer stays in the
    // last error).
    int AddStringId(unsigned stringId);
    int AddString(const char16_t* text);
    bool RemoveLast();
    bool SetSelection(int index);
    // The selected index (-1 for none); its text goes to text when given and it fits 256 characters.
    int GetSelection(WideStringBuffer* text);
};

// What a list view column is inserted from.
struct ListViewColumn {
    UINT mask = 0;
    int format = 0;
    int width = 10;
    WideStringBuffer title;
    int subItem = 0;
    int image = 0;
    int order = 0;
};

// What a list view item is inserted, changed or read with. The mask holds LVIF_ flags and two of
// the framework's own.
struct ListViewItem {
    static constexpr UINT kCheckState = 0x10000;
    static constexpr UINT kRedraw = 0x20000;

    UINT mask = 0;
    int item = 0;
    int subItem = 0;
    char16_t* text = nullptr;
    int textLength = 0;
    int image = 0;
    LPARAM parameter = 0;
    bool checked = false;
};

class CZR_ControlListView : public CZR_Control {
public:
    ~CZR_ControlListView() override;
    bool OnAttached() override;
    virtual bool DeleteAllItems();
    virtual void OnExtraA(LPARAM) {}
    virtual void OnExtraB(LPARAM) {}

    int InsertColumn(int position, const ListViewColumn& column);
    int InsertItem(const ListViewItem& item);
    bool SetItem(const ListViewItem& item);
    bool GetItem(ListViewItem& item);
    // The selected items from the last to the first; indexes go to out when given.
    int GetSelectedItems(int* out);
    int GetSelectedIndex();
    int GetColumnCount() const { return m_columnCount; }
    void SetImageList(HIMAGELIST list) { m_imageList = list; }

private:
    void SetCheckState(int item, bool checked);

    HIMAGELIST m_imageList = nullptr;
    int m_columnCount = 0;
};

// The text of a tree item to change.
struct TreeItemText {
    UINT flags = 0; // bit value 1: the text is given
    HTREEITEM item = nullptr;
    char16_t* text = nullptr;
    int textLength = 0;
};

class CZR_ControlTree : public CZR_Control {
public:
    virtual int Compare(LPARAM first, LPARAM second, LPARAM unused);
    virtual bool OnSelChanged(const NMTREEVIEWW& notification);
    virtual void OnItemExpanded(const NMTREEVIEWW& notification);
    virtual bool OnDoubleClick(HTREEITEM item);
    virtual void OnBeginDrag(const NMTREEVIEWW& notification);
    virtual bool OnRightClick(HTREEITEM item);
    virtual void OnContextMenu(HTREEITEM item, int x, int y, int flag);
    virtual void OnItemSelected(HTREEITEM item);
    virtual void OnItemActivated(HTREEITEM item);
    virtual bool IsReady();

    // The owner passes its WM_NOTIFY notifications here; false.
    bool HandleNotify(int controlId, NMHDR* header);
    bool SortChildren(HTREEITEM item);
    bool DeleteItem(HTREEITEM item);
    bool SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem();
    bool SetItemText(const TreeItemText& text);

protected:
    std::vector<std::unique_ptr<WideStringBuffer>> m_recordsA;
    std::vector<std::unique_ptr<WideStringBuffer>> m_recordsB;
    int m_numberA = 20;
    int m_numberB = 400;
};

class CZR_ControlTab : public CZR_Control {
public:
    CZR_ControlTab();
    ~CZR_ControlTab() override;
    int InsertPage(HWND page, const char16_t* title);
    int AddPage(CZR_Dialog* page, unsigned titleId);
    int AddPageWindow(HWND page, unsigned titleId);
    // Shows the page of the tab, hides the others, selects the tab and fires the page-change event.
    bool SelectPage(int index);

    TZR_Event<CZR_ControlTab&> pageChangeEvent;
};

class CZR_ControlSlider : public CZR_Control {
public:
    CZR_ControlSlider();
    ~CZR_ControlSlider() override;
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    bool SetPosition(int position);
    void Invalidate() override {}

    CZR_ControlEditBox* GetCompanion() const { return m_companion.get(); }
    CZR_ControlEditBox* linkedEditBox = nullptr;
    CZR_Control* linkedControl = nullptr;

private:
    std::unique_ptr<CZR_ControlEditBox> m_companion;
};

// A bar that the user drags to resize the panes beside it. Orientation 1 is a vertical bar dragged
// sideways; other values a horizontal bar dragged up and down.
class CZR_ControlSplitBar : public CZR_Control {
public:
    CZR_ControlSplitBar();
    ~CZR_ControlSplitBar() override;

    bool OnAttached() override;
    virtual bool Create(const CZR_Rect& rect, HWND parent);
    virtual bool OnExtra(LPARAM, LPARAM) { return false; }
    virtual bool OnLButtonDown(int x, int y, WPARAM keys);
    virtual bool OnMouseMove(int x, int y, WPARAM keys);
    virtual bool OnMouseLeave();
    virtual bool OnLButtonUp(int x, int y, WPARAM keys);
    virtual void OnExtra2(LPARAM, LPARAM) {}
    virtual void OnDrag(int x, int y);
    virtual void OnExtra3(LPARAM, LPARAM) {}
    virtual bool Paint(HDC dc);

    // The split bar ids come from one counter shared with the properties panel; the first is 10001.
    static int NextControlId();
    static void ResetIdCounterForTesting();

    int thickness = 8;
    int orientation = 1;
    bool IsDragging() const { return m_dragging; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    int m_numberA = 0;
    int m_numberB = 0;
    bool m_dragging = false;
    POINT m_dragStart{};
};
