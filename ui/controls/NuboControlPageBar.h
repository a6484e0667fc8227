#pragma once
// The page bar: the strip of page tabs of the main window, one tab per page of the current document
// with its name, a swatch of the page colour and a close icon, then an add button. A click selects a
// page, the close icon asks to delete it, the add button adds one, a double click opens the page's
// properties and a drag reorders the pages. The bar changes nothing itself: every action is a call
// on the main window, which tells the bar to redraw after any page change.
//
// The bar draws with GDI into an off-screen bitmap and copies it to the window; a drag shows an
// insertion line on a second (overlay) bitmap. User-interface thread only.

#include "platform/window/IconHandle.h"
#include "ui/framework/Control.h"
#include "ui/framework/GdiBitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_Menu;
class PanelControlsHost;

class CZR_NuboControlPageBarUI : public CZR_Control {
public:
    explicit CZR_NuboControlPageBarUI(PanelControlsHost* workspace);
    ~CZR_NuboControlPageBarUI() override;

    void OnCreated(LPARAM argument) override;
    // Renders first, then paints the plain tabs with the next paint.
    void Invalidate() override;

    // Both icons again, the bar height, and both bitmaps at the client size (at least 1 x 1).
    virtual bool CreateBuffers();
    // Mouse handling; true when handled. The base selects a tab's page (asking to delete it in the
    // close zone), adds a page on the add button and opens the pages menu in the right-most 50
    // pixels; it never starts a drag.
    virtual bool OnLButtonDown(int x, int y, WPARAM keys);
    virtual bool OnLButtonDblClk(int x, int y, WPARAM keys);
    virtual bool OnLButtonUp(int x, int y, WPARAM keys);
    virtual bool OnMouseMove(int x, int y, WPARAM keys);
    virtual CZR_Menu* GetMenu() { return nullptr; }
    virtual void RebuildPagesMenu() {}
    // Draws the tabs into the back bitmap and rebuilds the tab edges.
    virtual void Render();
    virtual void ShowPagesMenu() {}
    // The insertion index among the pages for a drag at x and where its line stands; true when x
    // fell on a tab.
    bool GetInsertPosition(int x, int& index, int& lineX) const;
    virtual void SetPaintSource(int source) = 0;

    // The client x just past each tab's right edge, as the last render left them.
    const std::vector<int32_t>& GetTabEdges() const { return m_tabEdges; }
    int GetAddWidth() const { return m_addWidth; }
    const GdiBitmap& GetBackBitmap() const { return m_back; }
    const GdiBitmap& GetOverlayBitmap() const { return m_overlay; }
    int GetPaintSource() const { return m_paintSource; }

protected:
    // The index of the tab under x (the first whose right edge lies beyond it); -1 when none.
    int TabAt(int x) const;
    bool LoadIcons();
    // The render both classes share: addIconTop is where the add icon stands, emptyAddX where the
    // add button stands without pages.
    void DrawTabs(int addIconTop, int emptyAddX);
    // Forgets the tab pictures: the next render draws every tab afresh.
    void ForgetTabPictures();

    // What one tab of the last render showed and where it stood on the picture strip.
    struct TabPicture {
        std::u16string name;
        COLORREF colour = 0;
        bool current = false;
        bool valid = false;
        int32_t left = 0;
        int32_t right = 0;
    };

    std::vector<int32_t> m_tabEdges;
    IconHandle m_closeIcon;
    IconHandle m_addIcon;
    GdiBitmap m_back;
    GdiBitmap m_overlay;
    int32_t m_barHeight = 0;
    int32_t m_paintSource = 0;
    int32_t m_addWidth = 24;
    PanelControlsHost* m_workspaceBase = nullptr;
    // The tabs of the last render, drawn once: a render copies every tab whose name, colour and
    // highlight are unchanged from here instead of measuring and drawing its text again, so a
    // page change redraws only the tabs it touched.
    GdiBitmap m_tabStrip;
    std::vector<TabPicture> m_tabPictures;
    std::vector<TabPicture> m_nextPictures;
    int32_t m_tabStripHeight = -1;
    LOGFONTW m_tabStripFont{};
};

class CZR_NuboControlPageBar : public CZR_NuboControlPageBarUI {
public:
    explicit CZR_NuboControlPageBar(PanelControlsHost* workspace);
    ~CZR_NuboControlPageBar() override;

    bool OnAttached() override;
    // Paint source 0, then the whole window is invalidated; the paint that follows renders afresh.
    void Invalidate() override;
    // Renders and copies to the window at once.
    void RedrawNow();
    void SetPaintSource(int source) override;

    bool OnLButtonDown(int x, int y, WPARAM keys) override;
    bool OnLButtonDblClk(int x, int y, WPARAM keys) override;
    bool OnLButtonUp(int x, int y, WPARAM keys) override;
    bool OnMouseMove(int x, int y, WPARAM keys) override;
    CZR_Menu* GetMenu() override { return m_menu.get(); }
    // Submenu 0 of the bar's menu: "Add Page", "Delete Page", a separator, then one item per page.
    void RebuildPagesMenu() override;
    void Render() override;
    // Opens the pages menu under the bar's right end and runs what was chosen.
    void ShowPagesMenu() override;
    // The pages menu's answer: add, delete, or the page of 6500 + index.
    void RunPagesMenuCommand(unsigned long command);

    bool IsDragging() const { return m_dragMoved; }
    int GetPressState() const { return m_pressState; }
    int GetTargetIndex() const { return m_targetIndex; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    PanelControlsHost* m_workspace = nullptr;
    std::unique_ptr<CZR_Menu> m_menu;
    bool m_dragMoved = false;
    int32_t m_pressState = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_sourceIndex = 0;
    int32_t m_targetIndex = 0;
};
