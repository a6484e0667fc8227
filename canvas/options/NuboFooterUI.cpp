#include "canvas/options/NuboFooterUI.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/options/NuboFooterActionSections.h"
#include "canvas/options/NuboFooterSectionUI.h"
#include "canvas/options/NuboFooterSettingSections.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Control.h"

namespace {

// Where each section's page comes from and the id it is created with.
struct SectionPage {
    unsigned dialog;
    int childId;
};

} // namespace

CZR_NuboFooterUI::CZR_NuboFooterUI(NuboCanvasHost* owner) : m_owner(owner) {}

CZR_NuboFooterUI::~CZR_NuboFooterUI()
{
    // The sections' windows are children of the bar's or parked: each section destroys its own
    // before the bar's goes.
    m_shown = nullptr;
    for (auto* section : {&m_empty, &m_arrow, &m_node, &m_zoom, &m_pen, &m_freehand, &m_brush, &m_eraser, &m_ruler,
                          &m_bridge, &m_arch, &m_textPath, &m_roundRect, &m_star, &m_polygon, &m_spiral, &m_crop,
                          &m_dropper}) {
        if (*section) {
            if (HWND window = (*section)->GetWindow())
                DestroyWindow(window);
            section->reset();
        }
    }
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
}

void CZR_NuboFooterUI::BuildSections()
{
    m_empty = std::make_unique<CZR_NuboFooterSectionUI>(this);
    m_arrow = std::make_unique<CZR_NuboFooterSectionUI4_ToolArrow>(this);
    m_node = std::make_unique<CZR_NuboFooterSectionUI_ToolArrowNode>(this);
    m_zoom = std::make_unique<CZR_NuboFooterSectionUI_ToolZoom>(this);
    m_freehand = std::make_unique<CZR_NuboFooterSectionUI_ToolFreehand>(this);
    m_brush = std::make_unique<CZR_NuboFooterSectionUI_ToolBrush>(this);
    m_eraser = std::make_unique<CZR_NuboFooterSectionUI_ToolErase>(this);
    m_ruler = std::make_unique<CZR_NuboFooterSectionUI_ToolRuler>(this);
    m_roundRect = std::make_unique<CZR_NuboFooterSectionUI_ToolShapeRoundRect>(this);
    m_star = std::make_unique<CZR_NuboFooterSectionUI_ToolShapeStar>(this);
    m_polygon = std::make_unique<CZR_NuboFooterSectionUI_ToolShapePolygon>(this);
    m_spiral = std::make_unique<CZR_NuboFooterSectionUI_ToolShapeSpiral>(this);
    m_crop = std::make_unique<CZR_NuboFooterSectionUI_ToolCrop>(this);
    m_dropper = std::make_unique<CZR_NuboFooterSectionUI_ToolEyeDropper>(this);
    m_bridge = std::make_unique<CZR_NuboFooterSectionUI_ToolStencilBridge>(this);
    m_arch = std::make_unique<CZR_NuboFooterSectionUI_ToolTextArch>(this);
    m_textPath = std::make_unique<CZR_NuboFooterSectionUI_ToolTextPath>(this);
}

void CZR_NuboFooterUI4::BuildSections()
{
    CZR_NuboFooterUI::BuildSections();
    m_pen = std::make_unique<CZR_NuboFooterSectionUI_ToolDraw>(this);
}

void CZR_NuboFooterUI::GetRectInParent(RECT& out)
{
    out = RECT{};
    if (!m_window)
        return;
    ::GetWindowRect(m_window, &out);
    HWND parent = GetParent(m_window);
    POINT corners[2] = {{out.left, out.top}, {out.right, out.bottom}};
    if (parent) {
        ScreenToClient(parent, &corners[0]);
        ScreenToClient(parent, &corners[1]);
    }
    out = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool CZR_NuboFooterUI::Create(HWND parent)
{
    if (!parent || m_window)
        return false;
    // The bar takes the place and size of the main window's item.
    CZR_Control placeholder;
    HWND parentWindow = parent;
    if (!placeholder.AttachToDialogItem(kPlaceItem, &parentWindow, 0))
        return false;
    CZR_Rect place;
    placeholder.GetRectInParent(place);
    if (HWND item = placeholder.GetWindow())
        DestroyWindow(item);
    if (!CreateModeless(kTemplate, parent))
        return false;
    SetWindowLongPtrW(m_window, GWLP_ID, kChildId);
    SetWindowPos(m_window, nullptr, place.left, place.top, place.Width(), place.Height(),
                 SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(m_window, SW_SHOW);
    return true;
}

bool CZR_NuboFooterUI::OnInitDialog()
{
    BuildSections();
    const std::pair<CZR_NuboFooterSectionUI*, SectionPage> pages[] = {
        {m_empty.get(), {751, 2965}},     {m_arrow.get(), {775, 2966}},    {m_node.get(), {776, 2967}},
        {m_zoom.get(), {777, 2968}},      {m_pen.get(), {782, 2974}},      {m_freehand.get(), {781, 2979}},
        {m_brush.get(), {783, 2978}},     {m_eraser.get(), {784, 2980}},   {m_ruler.get(), {804, 2981}},
        {m_roundRect.get(), {785, 2975}}, {m_polygon.get(), {786, 2977}},  {m_spiral.get(), {885, 2205}},
        {m_star.get(), {787, 2976}},      {m_crop.get(), {815, 2984}},     {m_dropper.get(), {816, 2985}},
        {m_bridge.get(), {854, 2988}},    {m_arch.get(), {855, 2989}},     {m_textPath.get(), {856, 2990}},
    };
    for (const auto& [section, page] : pages) {
        if (!section)
            continue;
        if (section->CreateChild(page.dialog, nullptr, this, 0, false))
            SetWindowLongPtrW(section->GetWindow(), GWLP_ID, page.childId);
    }
    return true;
}

bool CZR_NuboFooterUI::AttachControls()
{
    for (int number : {1, 2, 4, 5, 7, 8, 9, 13, 15, 17, 19, 20, 23, 24, 25, 26, 27, 3})
        if (CZR_NuboFooterSectionUI* section = GetSectionForNumber(number))
            section->AttachControls();
    return true;
}

bool CZR_NuboFooterUI::InitControls()
{
    for (int number : {1, 2, 4, 5, 7, 8, 9, 13, 15, 17, 19, 20, 23, 24, 25, 26, 27, 3})
        if (CZR_NuboFooterSectionUI* section = GetSectionForNumber(number))
            section->InitControls();
    return true;
}

CZR_NuboFooterSectionUI* CZR_NuboFooterUI::GetSectionForNumber(int number) const
{
    switch (number) {
    case 0:
        return nullptr;
    case 1:
        return m_arrow.get();
    case 2:
        return m_node.get();
    case 4:
        return m_zoom.get();
    case 5:
        return m_pen.get();
    case 7:
        return m_freehand.get();
    case 8:
        return m_brush.get();
    case 9:
        return m_eraser.get();
    case 13:
        return m_dropper.get();
    case 15:
        return m_ruler.get();
    case 17:
        return m_roundRect.get();
    case 19:
        return m_star.get();
    case 20:
        return m_polygon.get();
    case 23:
        return m_spiral.get();
    case 24:
        return m_bridge.get();
    case 25:
        return m_crop.get();
    case 26:
        return m_arch.get();
    case 27:
        return m_textPath.get();
    default:
        return m_empty.get();
    }
}

void CZR_NuboFooterUI::ShowSection(int number)
{
    if (number == m_shownNumber)
        return;
    HideSection();
    m_shownNumber = number;
    if (number == 0)
        return;
    CZR_NuboFooterSectionUI* section = GetSectionForNumber(number);
    if (!section || !m_window || !section->GetWindow())
        return;
    EmbedPage(section, nullptr);
    section->Refresh();
    section->OnShown(true);
    m_shown = section;
}

void CZR_NuboFooterUI::HideSection()
{
    if (!m_shown)
        return;
    CZR_NuboFooterSectionUI* section = m_shown;
    m_shown = nullptr;
    section->OnShown(false);
    section->DetachPage();
}

void CZR_NuboFooterUI::UpdateSectionFromSelection(CZR_NuboSelection* selection)
{
    if (m_shown)
        m_shown->UpdateFromSelection(selection);
}

bool CZR_NuboFooterUI::OnCommand(int id, const DialogMessage&)
{
    if (m_owner)
        m_owner->OnCommand(id);
    return true;
}

bool CZR_NuboFooterUI::OnSize(int clientWidth, int clientHeight)
{
    if (m_shown && m_shown->GetWindow())
        SetWindowPos(m_shown->GetWindow(), nullptr, 0, 0, clientWidth, clientHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return false;
}

CZR_NuboFooterSectionUI_ToolZoom* CZR_NuboFooterUI::GetZoomSection() const
{
    return static_cast<CZR_NuboFooterSectionUI_ToolZoom*>(m_zoom.get());
}

CZR_NuboFooterSectionUI_ToolRuler* CZR_NuboFooterUI::GetRulerSection() const
{
    return static_cast<CZR_NuboFooterSectionUI_ToolRuler*>(m_ruler.get());
}
