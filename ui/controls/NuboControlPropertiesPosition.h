#pragma once
// The reference-point picker of the position and size section: a small square with nine dots; a
// click picks which of the nine points of the selection's bounds the X and Y fields refer to
// (0 top left, 1 top centre ... 8 bottom right). One point holds for the whole program.
// User-interface thread only.

#include "ui/framework/Control.h"

// The point every picker shows and the position fields use; 0 at start.
extern int CurrentReferencePoint;

// What the picker asks of the position and size section.
class PropertiesPositionHost {
public:
    virtual ~PropertiesPositionHost() = default;
    // Shows the selection's position again by the current reference point.
    virtual void ShowPosition() = 0;
};

class CZR_NuboControlPropertiesPosition : public CZR_Control {
public:
    explicit CZR_NuboControlPropertiesPosition(PropertiesPositionHost* owner = nullptr);
    ~CZR_NuboControlPropertiesPosition() override;

    bool OnAttached() override;
    // Only stores whether clicks are taken; the window stays enabled.
    bool Enable(bool enable) override;
    bool IsInputEnabled() const { return m_inputEnabled; }
    // Picks the point under (x, y); a picker under 3 x 3 pixels has no cells and ignores it.
    // Reports not handled.
    bool OnLButtonDown(int x, int y);
    void Paint(HDC dc);

    PropertiesPositionHost* owner = nullptr;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool m_inputEnabled = true;
    HPEN m_markerPen = nullptr;
};
