#pragma once
// The tabs of the properties side bar and the containers they are grouped into. Each container is a
// horizontal band of the side bar and of the parent view beside it: a 22-pixel title header, the
// window that shows the container's active section, a scroll bar for sections taller than the band,
// and an 8-pixel splitter at the bottom. The bands tile the bar from y = 0: every container's top is
// the sum of the heights above it, and no container is ever lower than 30 + 42 per tab.
//
// The arithmetic works without windows (tests drive it directly); the windows are made only when
// the list has a parent view window. User-interface thread only.

#include "platform/window/WindowTypes.h"
#include "ui/controls/NuboControlPropertiesSplitBar.h"

#include <memory>
#include <vector>

class CZR_ControlScrollBar;
class CZR_NuboPropContainerList;
class CZR_NuboPropContainerView;
class CZR_NuboPropertiesSectionUI4;

// One tab: a section of the panel (types 2 to 8) or a container's splitter zone (type 1).
class CZR_NuboPropSideBarUI_Entry {
public:
    explicit CZR_NuboPropSideBarUI_Entry(int type) : type(type) {}
    virtual ~CZR_NuboPropSideBarUI_Entry() = default;
    virtual void SetActive(bool active) { this->active = active; }

    // Shows the section in the container's window (refreshed first); nothing without a section.
    void ShowSection(CZR_NuboPropContainerView* container);
    // Disables and hides the section and parks its window out of every container.
    void ParkSection();
    // The picture number drawn for the tab: the current icon, the first when the index is outside.
    unsigned CurrentIcon() const;
    int CellHeight() const { return type == 1 ? 8 : 32; }

    CZR_NuboPropContainerView* container = nullptr;
    int type = 0;
    std::vector<unsigned> icons;
    size_t iconIndex = 0;
    bool active = false;
    CZR_NuboPropertiesSectionUI4* section = nullptr;
    bool scrolls = true;
};

class CZR_NuboPropContainerView : public PropertiesGroupHost {
public:
    static constexpr int kHeaderHeight = 22;
    static constexpr int kSplitterHeight = 8;
    static constexpr int kSpacing = 10;
    static constexpr int kScrollWidth = 20;
    static constexpr int kEmptyMinimum = kHeaderHeight + kSplitterHeight;

    explicit CZR_NuboPropContainerView(CZR_NuboPropContainerList* list);
    ~CZR_NuboPropContainerView() override;

    // Appends the tab; the minimum height grows by 42 and the height follows it when lower.
    void AddEntry(CZR_NuboPropSideBarUI_Entry* entry);
    // Takes the tab out (no longer active); the minimum height shrinks by 42.
    void RemoveEntry(CZR_NuboPropSideBarUI_Entry* entry);
    // Shows the entry's section (null: none) in place of the active one.
    void Activate(CZR_NuboPropSideBarUI_Entry* entry);
    // The tab whose cell holds y, or null.
    CZR_NuboPropSideBarUI_Entry* HitTest(int y);
    // Places the header, window, scroll bar and split bar for top and height.
    void Layout();
    // The same after the parent view changed width.
    void LayoutWidth();
    void CreateWindows();
    void DestroyWindows();
    // The scroll range of a scrolling section: 0 .. section height - window height.
    void UpdateScrollRange();
    // Header + splitter + the tallest section window.
    int NaturalHeight() const;
    // The height that shows the active section whole: a stretched one's own minimum, never below
    // the minimum height.
    int NeededHeight() const;
    bool ActiveScrolls() const { return !active || active->scrolls; }
    int IndexOf(const CZR_NuboPropSideBarUI_Entry* entry) const;

    // ---- PropertiesGroupHost (the split bar under the container)
    int GetGroupHeight() override { return height; }
    void SetGroupHeight(int newHeight) override;
    void Relayout() override;

    int top = 0;
    int height = kEmptyMinimum;
    int minimumHeight = kEmptyMinimum;
    std::vector<CZR_NuboPropSideBarUI_Entry*> entries;
    CZR_NuboPropSideBarUI_Entry* active = nullptr;
    CZR_NuboPropSideBarUI_Entry splitter{1};
    CZR_NuboPropContainerList* list = nullptr;
    HWND window = nullptr;
    std::unique_ptr<CZR_ControlScrollBar> scrollBar;
    std::unique_ptr<CZR_NuboControlPropertiesGroupSplitBar> splitBar;

private:
    void OnScrolled(long position);
    void FitActive();
};

// What the list asks of the side bar: its height and a repaint of both bars.
class PropContainerListHost {
public:
    virtual ~PropContainerListHost() = default;
    virtual int GetBarHeight() = 0;
    virtual void RepaintBars() = 0;
};

class CZR_NuboPropContainerList {
public:
    CZR_NuboPropContainerList() = default;
    CZR_NuboPropContainerList(const CZR_NuboPropContainerList&) = delete;
    CZR_NuboPropContainerList& operator=(const CZR_NuboPropContainerList&) = delete;
    ~CZR_NuboPropContainerList();

    CZR_NuboPropContainerView* InsertContainer(size_t index);
    // The container, tab or splitter under y; null for none.
    CZR_NuboPropSideBarUI_Entry* HitTest(int y);
    void ResizeContainer(CZR_NuboPropContainerView* container, int h);
    void SetContainerHeight(CZR_NuboPropContainerView* container, int h);
    void FitToMinimumHeights();
    void SplitAt(CZR_NuboPropSideBarUI_Entry* entry);
    void MergeWithNext(CZR_NuboPropSideBarUI_Entry* entry);
    void MergeAll();
    void ReclaimHeight(CZR_NuboPropContainerView* container, int need);
    // The tops from the first container down, each right under the one above.
    void Restack();
    // The last container takes the rest of the bar.
    void FillBar();
    // A bar of this height too short for what the last container needs (its minimum, or what
    // its stretched section needs to show every control whole): the containers above give what
    // they hold beyond their own minimums, nearest first, and the last one takes it.
    void KeepLastInBar(int barHeight);
    void LayoutWidth();
    void InvalidateAll();
    int BarHeight() const { return host ? host->GetBarHeight() : 0; }
    size_t IndexOf(const CZR_NuboPropContainerView* container) const;
    CZR_NuboPropContainerView* Next(const CZR_NuboPropContainerView* container) const;
    CZR_NuboPropContainerView* Find(const CZR_NuboPropSideBarUI_Entry* entry) const { return entry ? entry->container : nullptr; }
    // Client width of the parent view (0 without a window).
    int ViewWidth() const;

    std::vector<std::unique_ptr<CZR_NuboPropContainerView>> containers;
    HWND parentView = nullptr;
    PropContainerListHost* host = nullptr;
};
