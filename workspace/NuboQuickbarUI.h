#pragma once
// The quick bar: the strip of large captioned icon buttons along the top of the main window. Each
// button sends the command id of its menu item to the main window, so a click does what the menu
// item does.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/TooltipWindow.h"

#include <array>
#include <memory>

class CZR_NuboQuickbarUI;
class CZR_NuboWorkspaceUI;
class GdiFont;

inline constexpr unsigned kQuickbarTemplate = 894;
inline constexpr int kQuickbarPlaceItem = 1920;
inline constexpr unsigned kQuickbarHoverIcon = 270;
inline constexpr unsigned kQuickbarPressedIcon = 269;
inline constexpr COLORREF kQuickbarBackground = RGB(153, 153, 153);

class CZR_NuboQuickbarButton : public CZR_ControlButton {
public:
    explicit CZR_NuboQuickbarButton(CZR_NuboQuickbarUI* bar) : m_bar(bar) {}
    ~CZR_NuboQuickbarButton() override;

    bool OnAttached() override;
    bool Enable(bool enable) override;
    // False when the icon cannot be loaded.
    virtual bool SetIcon(unsigned iconId);
    virtual bool SetDisabledIcon(unsigned iconId);
    void Draw(const DRAWITEMSTRUCT* item);
    bool IsHovering() const { return m_hover; }
    int GetRepaintCount() const { return m_repaints; }

private:
    static LRESULT HoverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CZR_NuboQuickbarUI* m_bar;
    HICON m_hoverIcon = nullptr;
    HICON m_pressedIcon = nullptr;
    HICON m_normalIcon = nullptr;
    HICON m_disabledIcon = nullptr;
    bool m_hover = false;
    int m_repaints = 0;
};

class CZR_NuboQuickbarUI : public CZR_Dialog {
public:
    // The buttons in member order; the seventh, the store and the mat-load buttons are never attached.
    enum Button {
        New,
        Open,
        Save,
        Cut,
        Copy,
        Paste,
        Spare,
        Undo,
        Redo,
        Import,
        Trace,
        Library,
        Store,
        Preview,
        Cutter,
        MatLoad,
        ButtonCount
    };

    explicit CZR_NuboQuickbarUI(CZR_NuboWorkspaceUI* owner);
    ~CZR_NuboQuickbarUI() override;

    bool PreTranslateMessage(const DialogMessage& message) override;
    bool InitControls() override;
    bool OnInitDialog() override;
    HBRUSH OnCtlColorStatic(HDC dc, HWND control) override;
    bool OnCommand(int id, const DialogMessage& message) override;
    virtual void EnableButtons(bool enable);
    virtual bool Create();
    CZR_NuboQuickbarButton* GetButton(Button which) { return m_buttons[which].get(); }
    // The button that sends id, or null.
    CZR_NuboQuickbarButton* FindButton(int id);
    HBRUSH GetBrush() const { return m_brush; }
    TooltipWindow& GetTooltips() { return m_tooltips; }

private:
    CZR_NuboWorkspaceUI* m_owner;
    std::array<std::unique_ptr<CZR_NuboQuickbarButton>, ButtonCount> m_buttons;
    std::array<CZR_ControlStaticText, 15> m_captions;
    HBRUSH m_brush = nullptr;
    std::unique_ptr<GdiFont> m_font;
    TooltipWindow m_tooltips;
};
