/*
 * Groups property tabs into stacked bands and keeps their heights, windows and shown sections in
 * step. The list owns the containers and works mostly on heights; Restack then turns heights into
 * tops and has each container move its windows through Layout, so a height written without a later
 * Restack leaves the bands out of place. Activate parks the old section, lays the band out and
 * shows the new section inside it. A drag of the split bar arrives through SetGroupHeight and goes
 * to ResizeContainer, because one band's growth is taken from its neighbour. Tabs and their
 * sections are borrowed pointers that have to outlive the list.
 */
#include "workspace/panels/NuboPropContainerList.h"

#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Control.h"
#include "ui/framework/ControlScrollBar.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

#include <algorithm>

namespace {

// 42 pixels from one tab's top to the next, the same amount AddEntry adds to the minimum height
// per section tab, so a band at its minimum still has room for every tab.
constexpr int kTabStep = CZR_NuboPropContainerView::kSpacing + 32;

ControlWindowClass g_containerClass;

LRESULT ContainerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Claims the erase as done, so the background is filled once, in WM_PAINT, and does not
    // flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        if (dc) {
            RECT client{};
            ::GetClientRect(hwnd, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        }
        // Runs even when no device context came back: BeginPaint and EndPaint belong together for
        // every WM_PAINT handled here.
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int SectionWindowHeight(const CZR_NuboPropSideBarUI_Entry* entry)
{
    // A tab without a section or window counts as height 0, which lets the height arithmetic run
    // with no windows at all.
    if (!entry || !entry->section || !entry->section->GetWindow())
        return 0;
    RECT rect{};
    ::GetWindowRect(entry->section->GetWindow(), &rect);
    return rect.bottom - rect.top;
}

} // namespace

// ---- Entries ------------------------------------------------------------------------------------

unsigned CZR_NuboPropSideBarUI_Entry::CurrentIcon() const
{
    if (icons.empty())
        return 0;
    return iconIndex < icons.size() ? icons[iconIndex] : icons.front();
}

// The section window is moved under the message-only parent, not just hidden, because destroying a
// container window also destroys its children; a parked section survives that and can be shown in
// another container later.
void CZR_NuboPropSideBarUI_Entry::ParkSection()
{
    HWND window = section ? section->GetWindow() : nullptr;
    if (!window)
        return;
    EnableWindow(window, FALSE);
    ShowWindow(window, SW_HIDE);
    SetParent(window, HWND_MESSAGE);
}

// Refresh comes first, and the window handle is read only after it. A scrolling section keeps its
// own height and takes the view width less 20 pixels for the bar; any other section hides the bar
// and is fitted to the container.
void CZR_NuboPropSideBarUI_Entry::ShowSection(CZR_NuboPropContainerView* container)
{
    if (!section || !container)
        return;
    section->Refresh();
    HWND window = section->GetWindow();
    if (!window || !container->window)
        return;
    SetParent(window, container->window);
    EnableWindow(window, TRUE);
    ShowWindow(window, SW_SHOW);
    HWND bar = container->scrollBar ? container->scrollBar->GetWindow() : nullptr;
    if (scrolls) {
        if (bar)
            ShowWindow(bar, SW_SHOW);
        RECT rect{};
        ::GetWindowRect(window, &rect);
        MoveWindow(window, 0, 0, std::max(1, container->list->ViewWidth() - CZR_NuboPropContainerView::kScrollWidth),
                   rect.bottom - rect.top, TRUE);
        // The window was just put at y 0; this computes the range for its height and moves it back
        // to the current scroll position.
        container->UpdateScrollRange();
    } else {
        if (bar)
            ShowWindow(bar, SW_HIDE);
        section->FitToContainer();
    }
}

// ---- One container ------------------------------------------------------------------------------

CZR_NuboPropContainerView::CZR_NuboPropContainerView(CZR_NuboPropContainerList* owner) : list(owner)
{
    // Lets Find work on the splitter entry too, so MergeWithNext can be given a splitter to join
    // the bands on both sides of it.
    splitter.container = this;
}

CZR_NuboPropContainerView::~CZR_NuboPropContainerView()
{
    DestroyWindows();
}

// Raises the height only as far as the new minimum and does not move any band; the caller
// restacks. A first section tab takes the minimum from 30 to 72.
void CZR_NuboPropContainerView::AddEntry(CZR_NuboPropSideBarUI_Entry* entry)
{
    if (!entry)
        return;
    entry->container = this;
    entries.push_back(entry);
    minimumHeight += kSpacing + entry->CellHeight();
    height = std::max(height, minimumHeight);
}

// The height stays as it was, so the caller decides who gets the room set free. If the active tab
// leaves, its section is parked and nothing is active until the next Activate.
void CZR_NuboPropContainerView::RemoveEntry(CZR_NuboPropSideBarUI_Entry* entry)
{
    auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end())
        return;
    if (active == entry) {
        entry->ParkSection();
        entry->SetActive(false);
        active = nullptr;
    }
    entries.erase(found);
    entry->container = nullptr;
    minimumHeight -= kSpacing + entry->CellHeight();
}

int CZR_NuboPropContainerView::IndexOf(const CZR_NuboPropSideBarUI_Entry* entry) const
{
    auto found = std::find(entries.begin(), entries.end(), entry);
    return found == entries.end() ? -1 : int(found - entries.begin());
}

// Passing the tab that is already active parks it and shows it again, which FitToMinimumHeights
// relies on to refit a section.
void CZR_NuboPropContainerView::Activate(CZR_NuboPropSideBarUI_Entry* entry)
{
    if (active) {
        active->SetActive(false);
        active->ParkSection();
    }
    active = entry;
    if (!entry)
        return;
    entry->SetActive(true);
    // Needs the new active tab to be set already, since Layout reserves the scroll bar's width
    // according to that tab's scrolls flag.
    Layout();
    entry->ShowSection(this);
}

CZR_NuboPropSideBarUI_Entry* CZR_NuboPropContainerView::HitTest(int y)
{
    for (size_t k = 0; k < entries.size(); ++k) {
        // With top 0 the first cell covers y 22 to 53 and the second 64 to 95; the gap from 54 to
        // 63 belongs to no tab.
        const int cell = top + kHeaderHeight + kTabStep * int(k);
        if (y >= cell && y < cell + entries[k]->CellHeight())
            return entries[k];
    }
    return nullptr;
}

int CZR_NuboPropContainerView::NaturalHeight() const
{
    // Measures the sections of all tabs, not just the active one, so the result does not change
    // when the user switches tabs.
    int tallest = 0;
    for (const CZR_NuboPropSideBarUI_Entry* entry : entries)
        tallest = std::max(tallest, SectionWindowHeight(entry));
    return kHeaderHeight + kSplitterHeight + tallest;
}

int CZR_NuboPropContainerView::NeededHeight() const
{
    // A scrolling section can be reached through its bar at whatever height the band has, so only
    // the tabs set the limit. A stretched one with a minimum of 200 needs 22 + 8 + 200 = 230.
    if (!active || active->scrolls || !active->section)
        return minimumHeight;
    return std::max(minimumHeight, kHeaderHeight + kSplitterHeight + active->section->GetMinimumHeight());
}

void CZR_NuboPropContainerView::CreateWindows()
{
    // Does nothing when the windows exist already or there is no parent view; the container then
    // goes on as plain numbers.
    if (window || !list || !list->parentView)
        return;
    if (!g_containerClass.name) {
        g_containerClass.name = u"WNDCLASS_CONTROLNUBOPROPVIEWCONTAINERVIEW";
        g_containerClass.procedure = ContainerProcedure;
    }
    RegisterControlWindowClass(g_containerClass);
    const int w = list->ViewWidth();
    window = CreateWindowExW(0, g_containerClass.name, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                             top + kHeaderHeight, std::max(1, w - kScrollWidth), std::max(1, height - kHeaderHeight),
                             list->parentView, nullptr, nullptr, nullptr);
    scrollBar = std::make_unique<CZR_ControlScrollBar>();
    // Made parked, then moved under the parent view, which hands its scroll messages back to it.
    if (scrollBar->Create(nullptr, 0, CZR_Rect{0, 0, 1, 1}, 2)) {
        SetParent(scrollBar->GetWindow(), list->parentView);
        scrollBar->lineStep = 1;
        scrollBar->positionEvent.Subscribe(this, &CZR_NuboPropContainerView::OnScrolled);
    }
    splitBar = std::make_unique<CZR_NuboControlPropertiesGroupSplitBar>(this);
    splitBar->thickness = kSplitterHeight;
    splitBar->Create(CZR_Rect{0, top + height - kSplitterHeight, std::max(1, w), top + height}, list->parentView);
    // The sizes given at creation are provisional; this sets the final ones, leaving out the
    // splitter and fitting the scroll bar.
    Layout();
}

void CZR_NuboPropContainerView::DestroyWindows()
{
    // Has to come before the windows go, or the active section's window would be destroyed along
    // with its parent.
    if (active)
        active->ParkSection();
    splitBar.reset();
    scrollBar.reset();
    if (window && IsWindow(window))
        DestroyWindow(window);
    window = nullptr;
}

void CZR_NuboPropContainerView::FitActive()
{
    if (!active || !active->section || !active->section->GetWindow() || !window)
        return;
    RECT client{};
    ::GetClientRect(window, &client);
    if (active->scrolls) {
        // A scrolling section keeps its own height but takes the container's width: it may have
        // been shown before the bar had a width (a window manager sizes the window later), and
        // one pixel wide it would show nothing.
        RECT rect{};
        ::GetWindowRect(active->section->GetWindow(), &rect);
        if (rect.right - rect.left != client.right && client.right > 0)
            MoveWindow(active->section->GetWindow(), 0, 0, client.right, rect.bottom - rect.top, TRUE);
        UpdateScrollRange();
        return;
    }
    // A stretched section fills the whole client area and is then told its new size so that it can
    // arrange its controls.
    MoveWindow(active->section->GetWindow(), 0, 0, client.right, client.bottom, TRUE);
    active->section->OnSize(client.right, client.bottom);
}

void CZR_NuboPropContainerView::Layout()
{
    if (!window)
        return;
    const int w = list->ViewWidth();
    const int s = ActiveScrolls() ? kScrollWidth : 0;
    const int y0 = top + kHeaderHeight;
    // For top 100, height 200 and a view 300 wide, a scrolling band gets its window at 0..280 by
    // 122..292, the scroll bar at x 280 and the split bar at 292..300. The max keeps at least one
    // pixel of height. Without scrolling the bar's x equals the view width, just outside the view.
    const int y1 = std::max(y0 + 1, top + height - kSplitterHeight);
    if (scrollBar && scrollBar->GetWindow())
        MoveWindow(scrollBar->GetWindow(), w - s, y0, std::max(s, 1), y1 - y0, TRUE);
    MoveWindow(window, 0, y0, std::max(1, w - s), y1 - y0, TRUE);
    if (splitBar && splitBar->GetWindow())
        MoveWindow(splitBar->GetWindow(), 0, top + height - kSplitterHeight, std::max(1, w), kSplitterHeight, TRUE);
    FitActive();
}

void CZR_NuboPropContainerView::LayoutWidth()
{
    Layout();
}

void CZR_NuboPropContainerView::UpdateScrollRange()
{
    if (!scrollBar || !window || !active)
        return;
    RECT client{};
    ::GetClientRect(window, &client);
    // A section 500 high in a window 170 high gives a range of 330; one that fits gives 0. A
    // position beyond a shrunken range is pulled back to its end.
    const int range = std::max(0, SectionWindowHeight(active) - int(client.bottom));
    scrollBar->SetRange(range);
    if (scrollBar->GetPosition() > range)
        (void)scrollBar->SetPosition(range);
    // Called directly because the section has to be placed even when the position did not change.
    OnScrolled(scrollBar->GetPosition());
}

void CZR_NuboPropContainerView::OnScrolled(long position)
{
    if (!active || !active->section || !active->section->GetWindow())
        return;
    RECT rect{};
    ::GetWindowRect(active->section->GetWindow(), &rect);
    // Scrolling slides the section window up inside the container, which clips it; at position 50
    // its top is at -50.
    MoveWindow(active->section->GetWindow(), 0, -int(position), rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CZR_NuboPropContainerView::SetGroupHeight(int newHeight)
{
    if (list)
        list->ResizeContainer(this, newHeight);
}

void CZR_NuboPropContainerView::Relayout()
{
    if (list && list->host)
        list->host->RepaintBars();
}

// ---- The list ------------------------------------------------------------------------------------

CZR_NuboPropContainerList::~CZR_NuboPropContainerList()
{
    // Only the back pointers are cleared here. The containers are destroyed afterwards as members,
    // and each one still parks its active section, so the tabs and sections must be alive at that
    // point.
    for (auto& container : containers)
        for (CZR_NuboPropSideBarUI_Entry* entry : container->entries)
            entry->container = nullptr;
}

int CZR_NuboPropContainerList::ViewWidth() const
{
    RECT client{};
    if (parentView)
        ::GetClientRect(parentView, &client);
    return client.right;
}

size_t CZR_NuboPropContainerList::IndexOf(const CZR_NuboPropContainerView* container) const
{
    for (size_t i = 0; i < containers.size(); ++i)
        if (containers[i].get() == container)
            return i;
    // The size stands for "not found"; Next then yields null and the resizing methods return
    // early.
    return containers.size();
}

CZR_NuboPropContainerView* CZR_NuboPropContainerList::Next(const CZR_NuboPropContainerView* container) const
{
    const size_t i = IndexOf(container);
    return i + 1 < containers.size() ? containers[i + 1].get() : nullptr;
}

// Restores the tiling after heights have changed: heights 200 and 300 give tops 0 and 200.
// Containers without windows just get their tops.
void CZR_NuboPropContainerList::Restack()
{
    int y = 0;
    for (auto& container : containers) {
        container->top = y;
        y += container->height;
        container->Layout();
    }
}

CZR_NuboPropContainerView* CZR_NuboPropContainerList::InsertContainer(size_t index)
{
    auto container = std::make_unique<CZR_NuboPropContainerView>(this);
    index = std::min(index, containers.size());
    container->top = index >= 1 && !containers.empty() ? containers.front()->top + containers.front()->height : 0;
    // This pointer stays valid after the move into the vector and through later insertions, as the
    // vector moves only the owning pointers, not the container itself.
    CZR_NuboPropContainerView* made = container.get();
    containers.insert(containers.begin() + long(index), std::move(container));
    made->CreateWindows();
    Restack();
    return made;
}

CZR_NuboPropSideBarUI_Entry* CZR_NuboPropContainerList::HitTest(int y)
{
    for (auto& container : containers) {
        // The lower edge is excluded, so a y on the border between two bands belongs to the lower
        // one.
        if (y < container->top || y >= container->top + container->height)
            continue;
        if (CZR_NuboPropSideBarUI_Entry* entry = container->HitTest(y))
            return entry;
        if (y > container->top + container->height - CZR_NuboPropContainerView::kSplitterHeight)
            return &container->splitter;
        return nullptr;
    }
    return nullptr;
}

// Moves the border between a container and the one directly below; containers further down keep
// their heights. Growth stops at the bar's bottom and at the neighbour's minimum, shrinking at the
// container's own minimum.
void CZR_NuboPropContainerList::ResizeContainer(CZR_NuboPropContainerView* container, int h)
{
    const size_t index = IndexOf(container);
    if (index >= containers.size())
        return;
    CZR_NuboPropContainerView* next = Next(container);
    const int d = h - container->height;
    if (d > 0) {
        const int bottom = BarHeight();
        if (container->top + h > bottom)
            h -= container->top + h - bottom;
        if (next) {
            // The container below gives what this one really grows by; taking the growth asked for
            // before the bar's edge cut it would leave a long drag with less than a short one.
            next->height -= std::max(0, h - container->height);
            if (next->height < next->minimumHeight) {
                // Gives back what the neighbour could not spare. Growing from 200 to 560 over a
                // neighbour of 400 with minimum 72 would leave it 40, so h drops by 32 to 528 and
                // the neighbour stays at 72.
                h -= next->minimumHeight - next->height;
                next->height = next->minimumHeight;
            }
        }
    } else if (d < 0) {
        h = std::max(h, container->minimumHeight);
        if (next)
            next->height += container->height - h;
    }
    container->height = std::max(h, container->minimumHeight);
    Restack();
}

void CZR_NuboPropContainerList::SetContainerHeight(CZR_NuboPropContainerView* container, int h)
{
    const size_t index = IndexOf(container);
    if (index >= containers.size())
        return;
    CZR_NuboPropContainerView* next = Next(container);
    if (h < container->height) {
        h = std::max(h, container->minimumHeight);
        if (next)
            next->height += container->height - h;
        container->height = h;
    } else if (h > container->height) {
        if (!next) {
            // With no container below to take from, the last one grows by the room left in the bar
            // rather than to h.
            const int free = BarHeight() - (container->top + container->height);
            container->height += std::max(0, free);
        } else {
            int need = h - container->height;
            int given = 0;
            // The room comes from the lowest container first. To grow by 50 with 30 spare in the
            // last band and 100 in the one above it, they give 30 and 20; if the spare runs out,
            // the container grows by less than asked.
            for (size_t i = containers.size() - 1; i > index && need > 0; --i) {
                CZR_NuboPropContainerView* below = containers[i].get();
                const int give = std::min(need, std::max(0, below->height - below->minimumHeight));
                below->height -= give;
                need -= give;
                given += give;
            }
            container->height += given;
        }
    }
    Restack();
}

// Works from the bottom up and passes each shortfall to the container above: a last band of 60
// with minimum 72 is raised to 72 and the next one up loses 12. A shortfall left at the top
// container is not passed on.
void CZR_NuboPropContainerList::FitToMinimumHeights()
{
    int deficit = 0;
    for (size_t i = containers.size(); i-- > 0;) {
        CZR_NuboPropContainerView* container = containers[i].get();
        const int before = container->height;
        if (deficit > 0)
            container->height -= deficit;
        deficit = 0;
        if (container->height < container->minimumHeight) {
            deficit = container->minimumHeight - container->height;
            container->height = container->minimumHeight;
        }
        if (container->height != before && container->active) {
            // Remembered because Activate(nullptr) clears the active tab; activating it again fits
            // its section to the changed height.
            CZR_NuboPropSideBarUI_Entry* shown = container->active;
            container->Activate(nullptr);
            container->Activate(shown);
        }
    }
    Restack();
}

// Lowers other containers' heights, bottom first and never below their minimums, without touching
// the given container's height. It does not restack; SplitAt does that after the call.
void CZR_NuboPropContainerList::ReclaimHeight(CZR_NuboPropContainerView* container, int need)
{
    if (containers.empty())
        return;
    const CZR_NuboPropContainerView* last = containers.back().get();
    const int free = BarHeight() - (last->top + last->height);
    if (free > 0)
        need -= std::min(need, free);
    for (size_t i = containers.size(); i-- > 0 && need > 0;) {
        CZR_NuboPropContainerView* giver = containers[i].get();
        if (giver == container)
            continue;
        const int give = std::min(need, std::max(0, giver->height - giver->minimumHeight));
        giver->height -= give;
        need -= give;
    }
}

// Moves the tab and all tabs after it into a new container directly below.
void CZR_NuboPropContainerList::SplitAt(CZR_NuboPropSideBarUI_Entry* entry)
{
    CZR_NuboPropContainerView* container = Find(entry);
    if (!container)
        return;
    const int at = container->IndexOf(entry);
    // The first tab cannot be split off, since that would leave the upper container empty; a
    // splitter entry, which is not among the tabs, gives -1 and stops here too.
    if (at <= 0)
        return;
    // The upper container keeps a shown section this way, even when the tab that was active is
    // among those moving.
    if (!container->entries.empty())
        container->Activate(container->entries.front());
    // Copied out first because RemoveEntry erases from the vector these iterators point into.
    std::vector<CZR_NuboPropSideBarUI_Entry*> taken(container->entries.begin() + at, container->entries.end());
    for (CZR_NuboPropSideBarUI_Entry* moved : taken)
        container->RemoveEntry(moved);
    // Taken after the removals, when the minimum has shrunk. Three tabs at height 400 split at the
    // second leave a minimum of 72, so 328 goes to the new container, whose own minimum is 114.
    const int gaveUp = container->height - container->minimumHeight;
    container->height = container->minimumHeight;
    container->Layout();
    CZR_NuboPropContainerView* made = InsertContainer(IndexOf(container) + 1);
    for (CZR_NuboPropSideBarUI_Entry* moved : taken)
        made->AddEntry(moved);
    made->height = std::max(made->minimumHeight, gaveUp);
    if (made->minimumHeight > gaveUp)
        ReclaimHeight(made, made->minimumHeight - gaveUp);
    Restack();
    // Left until after Restack so that the section is shown at the band's final place and size.
    made->Activate(entry);
}

void CZR_NuboPropContainerList::MergeWithNext(CZR_NuboPropSideBarUI_Entry* entry)
{
    CZR_NuboPropContainerView* container = Find(entry);
    CZR_NuboPropContainerView* next = container ? Next(container) : nullptr;
    if (!next)
        return;
    // The upper container keeps its active tab; the tabs that join it arrive inactive, with the
    // lower one's section parked.
    if (next->active) {
        next->active->SetActive(false);
        next->active->ParkSection();
        next->active = nullptr;
    }
    std::vector<CZR_NuboPropSideBarUI_Entry*> taken = next->entries;
    for (CZR_NuboPropSideBarUI_Entry* moved : taken)
        next->RemoveEntry(moved);
    // Read before the erase, which destroys the container and its windows.
    const int extra = next->height;
    containers.erase(containers.begin() + long(IndexOf(next)));
    for (CZR_NuboPropSideBarUI_Entry* moved : taken)
        container->AddEntry(moved);
    container->height += extra;
    Restack();
}

void CZR_NuboPropContainerList::MergeAll()
{
    while (containers.size() > 1) {
        // Joins the last two containers on each pass, so the tab order is kept and every pass
        // leaves one container fewer.
        CZR_NuboPropContainerView* before = containers[containers.size() - 2].get();
        if (before->entries.empty()) {
            // A container always has a tab; one without is dropped instead of merged.
            containers.erase(containers.end() - 2);
            continue;
        }
        MergeWithNext(before->entries.front());
    }
}

void CZR_NuboPropContainerList::FillBar()
{
    if (containers.empty())
        return;
    CZR_NuboPropContainerView* last = containers.back().get();
    // Relies on an up-to-date top. If the bar is too short for the last container's minimum, the
    // minimum wins and the band reaches past the bar's end.
    last->height = std::max(last->minimumHeight, BarHeight() - last->top);
    Restack();
}

void CZR_NuboPropContainerList::KeepLastInBar(int barHeight)
{
    if (containers.size() < 2)
        return;
    CZR_NuboPropContainerView* last = containers.back().get();
    // Uses the height passed in, not BarHeight(). With a bar of 500, the last top at 400 and 180
    // needed, 80 is missing; once the containers above give it, the last top becomes 320 and its
    // height 180.
    int need = last->NeededHeight() - (barHeight - last->top);
    if (need <= 0)
        return;
    int given = 0;
    for (size_t i = containers.size() - 1; i-- > 0 && need > 0;) {
        CZR_NuboPropContainerView* giver = containers[i].get();
        const int give = std::min(need, std::max(0, giver->height - giver->minimumHeight));
        giver->height -= give;
        need -= give;
        given += give;
    }
    // Down to the bar's bottom, where its top moved up to.
    last->height = std::max(last->minimumHeight, barHeight - (last->top - given));
    Restack();
}

void CZR_NuboPropContainerList::LayoutWidth()
{
    for (auto& container : containers)
        container->LayoutWidth();
}

void CZR_NuboPropContainerList::InvalidateAll()
{
    for (auto& container : containers)
        if (container->window)
            InvalidateRect(container->window, nullptr, TRUE);
    if (parentView)
        InvalidateRect(parentView, nullptr, TRUE);
}
