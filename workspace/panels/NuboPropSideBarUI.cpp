#include "workspace/panels/NuboPropSideBarUI.h"

#include "core/Resources.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/panels/NuboPropertiesParentView.h"

#include <algorithm>
#include <cairo.h>
#include <map>
#include <set>

namespace {

constexpr unsigned kActiveTabPicture = 758;
constexpr unsigned kDocumentInfoPicture = 879;
constexpr COLORREF kBarFace = RGB(191, 186, 165);
constexpr int kTabStep = CZR_NuboPropContainerView::kSpacing + 32;
constexpr int kSplitter = CZR_NuboPropContainerView::kSplitterHeight;

// Tab pictures of the entry types 2 to 8, in type order.
constexpr unsigned kTabPictures[7] = {754, 757, 753, 759, 760, 756, 755};

ControlWindowClass g_sideBarClass;

struct PngReader {
    const uint8_t* data = nullptr;
    size_t left = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::copy(reader->data, reader->data + length, out);
    reader->data += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

// The decoded tab pictures, kept for the run and released with the program's statics; a picture
// that is missing or damaged is null.
struct TabPictures {
    TabPictures() = default;
    TabPictures(const TabPictures&) = delete;
    TabPictures& operator=(const TabPictures&) = delete;
    ~TabPictures()
    {
        for (auto& [number, surface] : pictures)
            if (surface)
                cairo_surface_destroy(surface);
    }
    std::map<unsigned, cairo_surface_t*> pictures;
};

cairo_surface_t* TabPicture(unsigned number)
{
    static TabPictures s_tabPictures;
    std::map<unsigned, cairo_surface_t*>& pictures = s_tabPictures.pictures;
    auto found = pictures.find(number);
    if (found != pictures.end())
        return found->second;
    cairo_surface_t* surface = nullptr;
    PngReader reader;
    if (LoadRawResource("GFXX", number, reader.data, &reader.left)) {
        surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
    }
    pictures[number] = surface;
    return surface;
}

void Line(cairo_t* cr, int y, int width, COLORREF colour)
{
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_rectangle(cr, 0, y, width, 1);
    cairo_fill(cr);
}

} // namespace

CZR_NuboPropSideBarUI::CZR_NuboPropSideBarUI(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace)
{
    g_sideBarClass.name = u"WNDCLASS_CONTROLNUBOPROPSIDEBAR";
    g_sideBarClass.procedure = Procedure;
    g_sideBarClass.style = CS_DBLCLKS;
    (void)RegisterControlWindowClass(g_sideBarClass);
    m_list.host = this;
    CZR_NuboPropContainerView* first = m_list.InsertContainer(0);
    for (int type = kFirstType; type <= kLastType; ++type) {
        auto entry = std::make_unique<CZR_NuboPropSideBarUI_Entry>(type);
        entry->icons.push_back(kTabPictures[type - kFirstType]);
        if (type == kDocument)
            entry->icons.push_back(kDocumentInfoPicture);
        first->AddEntry(entry.get());
        m_entries[size_t(type - kFirstType)] = std::move(entry);
    }
    first->Activate(first->entries.front());
}

CZR_NuboPropSideBarUI::~CZR_NuboPropSideBarUI()
{
    UnbindObject();
    for (auto& container : m_list.containers)
        container->DestroyWindows();
    m_list.containers.clear();
}

bool CZR_NuboPropSideBarUI::CreateIn(HWND parent, int id, const CZR_Rect& rect)
{
    if (m_window)
        return false;
    m_window = CreateWindowExW(0, g_sideBarClass.name, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                               rect.Height(), parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                               nullptr);
    if (!m_window)
        return false;
    m_controlId = id;
    m_ownsWindow = true;
    m_parentWindow = parent;
    return OnAttached();
}

bool CZR_NuboPropSideBarUI::OnAttached()
{
    BindObject();
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    for (auto& container : m_list.containers) {
        CZR_NuboPropSideBarUI_Entry* shown = container->active ? container->active : nullptr;
        if (!shown && !container->entries.empty())
            shown = container->entries.front();
        container->Activate(shown);
    }
    Redraw();
    return true;
}

void CZR_NuboPropSideBarUI::SetParentView(CZR_NuboPropertiesParentView* view)
{
    m_view = view;
    m_list.parentView = view ? view->GetWindow() : nullptr;
    if (view)
        view->SetContainers(&m_list);
    for (auto& container : m_list.containers) {
        container->CreateWindows();
        if (CZR_NuboPropSideBarUI_Entry* shown = container->active) {
            container->active = nullptr;
            container->Activate(shown);
        }
    }
    m_list.Restack();
}

CZR_NuboPropSideBarUI_Entry* CZR_NuboPropSideBarUI::GetEntry(int type)
{
    if (type < 3 || type > kLastType)
        type = kDocument;
    return m_entries[size_t(type - kFirstType)].get();
}

void CZR_NuboPropSideBarUI::ActivateEntry(int type)
{
    CZR_NuboPropSideBarUI_Entry* entry = GetEntry(type);
    if (entry->container && entry->container->active != entry) {
        entry->container->Activate(entry);
        KeepLastSectionWhole();
    }
    Redraw();
}

int CZR_NuboPropSideBarUI::GetBarHeight()
{
    if (!m_window)
        return fallbackHeight;
    RECT client{};
    ::GetClientRect(m_window, &client);
    return client.bottom;
}

void CZR_NuboPropSideBarUI::Redraw()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
    m_list.InvalidateAll();
}

// ---- Layouts --------------------------------------------------------------------------------------

void CZR_NuboPropSideBarUI::SaveLayout(CZR_NuboWorkspaceLayout& layout)
{
    layout.propi.clear();
    layout.proph.clear();
    for (auto& container : m_list.containers) {
        if (container->entries.empty())
            continue;
        layout.propi.push_back(container->entries.front()->type);
        layout.proph.push_back(container->height);
    }
}

void CZR_NuboPropSideBarUI::MergeToNatural()
{
    m_list.MergeAll();
    if (m_list.containers.empty())
        return;
    CZR_NuboPropContainerView* first = m_list.containers.front().get();
    first->height = std::max(first->minimumHeight, first->NaturalHeight());
    m_list.Restack();
}

void CZR_NuboPropSideBarUI::ResetLayout()
{
    MergeToNatural();
    m_list.FillBar();
    Redraw();
}

void CZR_NuboPropSideBarUI::ResetLayoutLayersApart()
{
    MergeToNatural();
    m_list.SplitAt(GetEntry(kLayers));
    if (!m_list.containers.empty()) {
        CZR_NuboPropContainerView* first = m_list.containers.front().get();
        first->height = std::max(first->minimumHeight, first->NaturalHeight());
        m_list.Restack();
    }
    m_list.FillBar();
    Redraw();
}

void CZR_NuboPropSideBarUI::RestoreLayout(const CZR_NuboWorkspaceLayout& layout)
{
    const auto& types = layout.propi;
    const auto& heights = layout.proph;
    // A stored layout may be damaged or hand-edited: it is taken whole or not at all.
    if (types.size() != heights.size() || types.empty() || types.size() > m_entries.size())
        return;
    std::set<int> seen;
    for (int32_t type : types)
        if (type < kFirstType || type > kLastType || !seen.insert(type).second)
            return;
    m_list.MergeAll();
    for (int32_t type : types)
        m_list.SplitAt(GetEntry(type));
    const int bar = GetBarHeight();
    for (size_t i = 0; i < heights.size() && i < m_list.containers.size(); ++i) {
        CZR_NuboPropContainerView* container = m_list.containers[i].get();
        const int h = std::clamp<int>(heights[i], container->minimumHeight, std::max(container->minimumHeight, bar));
        m_list.SetContainerHeight(container, h);
    }
    m_list.FillBar();
    Redraw();
}

// ---- Automatic switching -------------------------------------------------------------------------

void CZR_NuboPropSideBarUI::ShowDocumentOrPosSize(bool nothingSelected)
{
    CZR_NuboPropSideBarUI_Entry* document = GetEntry(kDocument);
    CZR_NuboPropSideBarUI_Entry* posSize = GetEntry(kPosSize);
    if (nothingSelected) {
        CZR_NuboPropContainerView* container = document->container;
        if (container && container->active == posSize)
            container->Activate(document);
        if (container && container != GetEntry(kLayers)->container && container->active != document)
            container->Activate(document);
    } else {
        CZR_NuboPropContainerView* container = posSize->container;
        if (container && container->active == document)
            container->Activate(posSize);
    }
    Redraw();
}

void CZR_NuboPropSideBarUI::ShowTextSection()
{
    CZR_NuboPropSideBarUI_Entry* text = GetEntry(kText);
    if (text->container && text->container != GetEntry(kLayers)->container && text->container->active != text)
        text->container->Activate(text);
    Redraw();
}

void CZR_NuboPropSideBarUI::UpdateDocumentTabIcon(bool hasProjectInfo)
{
    GetEntry(kDocument)->iconIndex = hasProjectInfo ? 1 : 0;
    Redraw();
}

// ---- Mouse -----------------------------------------------------------------------------------------

void CZR_NuboPropSideBarUI::OnLButtonDown(int, int y)
{
    if (m_window)
        SetFocus(m_window);
    CZR_NuboPropSideBarUI_Entry* hit = m_list.HitTest(y);
    if (!hit)
        return;
    if (hit->type == 1) {
        m_dragging = true;
        m_dragged = hit;
        m_dragHeight = hit->container->height;
        m_dragY = y;
        SetCapture();
        return;
    }
    if (hit->container && hit->container->active != hit) {
        hit->container->Activate(hit);
        KeepLastSectionWhole();
    }
    Redraw();
}

void CZR_NuboPropSideBarUI::OnMouseMove(int, int y)
{
    if (m_dragging && m_dragged && m_dragged->container) {
        m_list.ResizeContainer(m_dragged->container, m_dragHeight + y - m_dragY);
        Redraw();
        return;
    }
    CZR_NuboPropSideBarUI_Entry* hit = m_list.HitTest(y);
    const bool over = hit && hit->type == 1;
    if (over != m_overSplitter || over)
        SetCursor(LoadCursorW(nullptr, over ? IDC_SIZENS : IDC_ARROW));
    m_overSplitter = over;
}

void CZR_NuboPropSideBarUI::OnLButtonUp()
{
    ReleaseCapture();
    if (m_dragging) {
        m_dragging = false;
        m_dragged = nullptr;
        Redraw();
    }
}

void CZR_NuboPropSideBarUI::OnLButtonDblClk(int, int y)
{
    CZR_NuboPropSideBarUI_Entry* hit = m_list.HitTest(y);
    if (!hit)
        return;
    if (hit->type == 1)
        m_list.MergeWithNext(hit->container->entries.empty() ? nullptr : hit->container->entries.front());
    else
        m_list.SplitAt(hit);
    m_list.FitToMinimumHeights();
    Redraw();
}

void CZR_NuboPropSideBarUI::KeepLastSectionWhole()
{
    // A section shown in the last container of a short bar (Layers after Hints) may need more
    // than the tab column did.
    if (m_list.containers.size() < 2 || !m_window)
        return;
    m_list.KeepLastInBar(GetBarHeight());
}

void CZR_NuboPropSideBarUI::OnSized(int height)
{
    if (!m_list.containers.empty()) {
        // A short window must not push the last container (Layers, in the layout that sets it
        // apart) out of the bar: the containers above shrink first.
        m_list.KeepLastInBar(height);
        CZR_NuboPropContainerView* last = m_list.containers.back().get();
        m_list.ResizeContainer(last, height - last->top);
    }
    Redraw();
}

void CZR_NuboPropSideBarUI::Paint(HDC dc)
{
    cairo_t* cr = dc ? GetDCCairoContext(dc) : nullptr;
    if (!cr || !m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int width = client.right;
    cairo_save(cr);
    cairo_set_source_rgb(cr, GetRValue(kBarFace) / 255.0, GetGValue(kBarFace) / 255.0, GetBValue(kBarFace) / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, width - 1, client.bottom - 1);
    cairo_stroke(cr);
    for (auto& container : m_list.containers) {
        for (size_t k = 0; k < container->entries.size(); ++k) {
            const CZR_NuboPropSideBarUI_Entry* entry = container->entries[k];
            const int y = container->top + CZR_NuboPropContainerView::kHeaderHeight + kTabStep * int(k);
            if (entry->active)
                if (cairo_surface_t* back = TabPicture(kActiveTabPicture)) {
                    cairo_set_source_surface(cr, back, 0, y);
                    cairo_paint(cr);
                }
            if (cairo_surface_t* icon = TabPicture(entry->CurrentIcon())) {
                cairo_set_source_surface(cr, icon, 0, y);
                cairo_paint(cr);
            }
        }
        const int zone = container->top + container->height - kSplitter;
        cairo_set_source_rgb(cr, GetRValue(kBarFace) / 255.0, GetGValue(kBarFace) / 255.0, GetBValue(kBarFace) / 255.0);
        cairo_rectangle(cr, 0, zone, width, kSplitter);
        cairo_fill(cr);
        Line(cr, zone, width, RGB(227, 227, 227));
        Line(cr, zone + 1, width, RGB(255, 255, 255));
        Line(cr, zone + kSplitter - 2, width, RGB(160, 160, 160));
        Line(cr, zone + kSplitter - 1, width, RGB(105, 105, 105));
    }
    cairo_restore(cr);
}

LRESULT CZR_NuboPropSideBarUI::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bar = dynamic_cast<CZR_NuboPropSideBarUI*>(CZR_Control::FromWindow(hwnd));
    if (!bar || bar->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        bar->Paint(dc);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_SIZE:
        bar->OnSized(int(HIWORD(uintptr_t(lParam))));
        return 0;
    case WM_LBUTTONDOWN:
        bar->OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        bar->OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        bar->OnLButtonUp();
        return 0;
    case WM_LBUTTONDBLCLK:
        bar->OnLButtonDblClk(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSELEAVE:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
