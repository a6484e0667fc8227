#pragma once
// The small grey owner-drawn button that opens a popup menu under itself (the options buttons of
// the library, patterns and layers panels and of the main window). A click asks the owner's
// callback first; then shows the menu and fires the chosen command (0 when dismissed), or, without
// a menu, fires the pressed event. The owner forwards its WM_DRAWITEM for the button to Paint.
// User-interface thread only.

#include "core/Event.h"
#include "platform/window/IconHandle.h"
#include "ui/framework/ControlButtons.h"

class CZR_NuboMenuButton : public CZR_ControlButton {
public:
    using ClickCallback = bool (*)(CZR_NuboMenuButton* button, void* userValue);

    static constexpr unsigned kSymbolIcon = 288;
    static constexpr unsigned kHoverIcon = 279;

    CZR_NuboMenuButton() = default;
    ~CZR_NuboMenuButton() override;

    bool OnAttached() override;
    void Paint(const DRAWITEMSTRUCT* item);
    void ShowMenu();

    void SetClickCallback(ClickCallback callback, void* userValue)
    {
        m_callback = callback;
        m_callbackValue = userValue;
    }
    bool IsHovering() const { return m_hovering; }
    const IconHandle& GetIconRecord(int index) const { return m_icons[index]; }

    TZR_Event<CZR_NuboMenuButton*> pressedEvent;
    TZR_Event<unsigned long> commandEvent;
    HMENU menu = nullptr;
    bool firstSubmenu = false;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    ClickCallback m_callback = nullptr;
    void* m_callbackValue = nullptr;
    IconHandle m_icons[4];
    bool m_hovering = false;
};
