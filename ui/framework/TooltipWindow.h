#pragma once
// One tooltip window for a dialog, with a tip text from the string table for each control.

#include "platform/window/WindowTypes.h"

class TooltipWindow {
public:
    TooltipWindow() = default;
    TooltipWindow(const TooltipWindow&) = delete;
    TooltipWindow& operator=(const TooltipWindow&) = delete;
    ~TooltipWindow() { Destroy(); }

    // False when the tooltip cannot be made.
    bool Create(HWND owner);
    // The control shows the string-table entry as its tip (an empty tip when it is missing);
    // whether the tooltip took it.
    bool AddTool(HWND control, unsigned stringId);
    void Destroy();

    HWND GetWindow() const { return m_window; }

private:
    HWND m_window = nullptr;
};
