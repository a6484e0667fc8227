#pragma once
// The rows of a filter's settings panel (a slider and an edit box for one setting, sometimes a
// label) as the filters see them. The raster library has no windows: the user interface installs
// a builder at start that makes the rows out of its controls. Without a builder no panel is built.

#include <functional>
#include <memory>

class FilterPanelRow {
public:
    virtual ~FilterPanelRow() = default;
    virtual int GetSliderPosition() = 0;
    virtual void SetSliderPosition(int position) = 0;
    // The edit box's integer: 0 for an empty or non-numeric text.
    virtual int GetEditValue() = 0;
    virtual void SetEditValue(int value) = 0;
    virtual bool IsSlider(void* window) const = 0;
    // The windows of the row go (those it built); the row stays.
    virtual void Destroy() = 0;
};

struct FilterPanelRowSpec {
    int labelId = 0; // 0: no label
    const char16_t* label = nullptr;
    int sliderId = 0;
    int editId = 0;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    // Where the row's top left lies in the host's client area.
    int x = 0;
    int y = 0;
    // False: the host's own items with the ids are taken and no window is built.
    bool build = true;
    // Called on every step of the edit box's spin arrows.
    std::function<void()> editChanged;
};

class FilterPanelBuilder {
public:
    virtual ~FilterPanelBuilder() = default;
    // The host's window grows by extraHeight pixels, without moving; false without a host window.
    virtual bool GrowHost(void* hostDialog, int extraHeight) = 0;
    // Null when the row cannot be made.
    virtual std::unique_ptr<FilterPanelRow> MakeRow(void* hostDialog, const FilterPanelRowSpec& spec) = 0;
};

// The one builder of the process (not owned); null removes it.
void SetFilterPanelBuilder(FilterPanelBuilder* builder);
FilterPanelBuilder* GetFilterPanelBuilder();
