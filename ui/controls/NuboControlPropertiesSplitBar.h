#pragma once
// The split bars of the properties side panel: the vertical bar between the canvas area and the
// panel (dragged sideways, it makes the panel wider or narrower, within limits the main window
// sets on every resize) and the horizontal bar under each group of the panel (dragged up or down,
// it changes that group's height). Painting, cursor and capture are the plain split bar's.
// User-interface thread only.

#include "ui/framework/ControlLists.h"

// What the panel bar asks of the main window.
class PropertiesPanelHost {
public:
    virtual ~PropertiesPanelHost() = default;
    // The main window's client area, where the bar's limits are counted.
    virtual HWND GetPanelHostWindow() = 0;
    // Narrows the canvas side by pixels (negative: widens it) so the panel grows by as much.
    virtual void WidenPropertiesPanel(int pixels) = 0;
};

// What a group bar asks of the panel's group container.
class PropertiesGroupHost {
public:
    virtual ~PropertiesGroupHost() = default;
    virtual int GetGroupHeight() = 0;
    // Sets the group's height and shifts the groups after it.
    virtual void SetGroupHeight(int height) = 0;
    // Redraws the side bar after a height change.
    virtual void Relayout() = 0;
};

class CZR_NuboControlPropertiesSplitBar : public CZR_ControlSplitBar {
public:
    explicit CZR_NuboControlPropertiesSplitBar(PropertiesPanelHost* owner = nullptr);

    bool OnLButtonDown(int x, int y, WPARAM keys) override;
    // Moves the bar to follow the pointer within the limits and widens the panel by what it moved left.
    void OnDrag(int x, int y) override;

    // In the main window's client coordinates.
    int leftLimit = 0;
    int rightLimit = 0;
    PropertiesPanelHost* owner = nullptr;

private:
    POINT m_pressPoint{};
};

class CZR_NuboControlPropertiesGroupSplitBar : public CZR_ControlSplitBar {
public:
    explicit CZR_NuboControlPropertiesGroupSplitBar(PropertiesGroupHost* owner = nullptr);

    // Starts the drag and notes the group's height and the press, in the parent's coordinates.
    bool OnLButtonDown(int x, int y, WPARAM keys) override;
    // The group's height becomes its height at the press plus how far the pointer moved down.
    void OnDrag(int x, int y) override;

    PropertiesGroupHost* owner = nullptr;

private:
    int m_heightAtPress = 0;
    int m_pressY = 0;
};
