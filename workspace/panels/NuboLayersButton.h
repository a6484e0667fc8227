#pragma once
// The icon buttons under the layer list: delete the selected layers (kind 2), add a layer folder
// (kind 1) and the spare one (kind 0, hidden). Owner-drawn: the hover picture first while the
// pointer is over the button, then the kind's icon, both 24 x 24. A click reaches the Layers
// section as the button's WM_COMMAND. User-interface thread only.

#include "platform/window/IconHandle.h"
#include "ui/framework/ControlButtons.h"

class CZR_NuboLayersUI;

class CZR_NuboLayersButton : public CZR_ControlButton {
public:
    static constexpr int kIconSize = 24;
    static constexpr unsigned kHoverIcon = 270;
    static constexpr unsigned kPressedIcon = 269;

    CZR_NuboLayersButton(CZR_NuboLayersUI* controller, int kind) : m_controller(controller), m_kind(kind) {}
    ~CZR_NuboLayersButton() override;

    bool OnAttached() override;
    // Draws the button for its owner's WM_DRAWITEM.
    void Paint(const DRAWITEMSTRUCT* item);

    int GetKind() const { return m_kind; }
    // The icon of the kind: 0 -> 276, 1 -> 304, 2 -> 278.
    static unsigned KindIcon(int kind);
    bool IsHovering() const { return m_hovering; }
    bool IsPressed() const { return m_pressed; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CZR_NuboLayersUI* m_controller = nullptr;
    int m_kind = 0;
    IconHandle m_icons[3]; // the kind's, hover, pressed
    bool m_hovering = false;
    bool m_pressed = false;
};
