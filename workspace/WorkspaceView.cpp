// The main window's view: zoom and scroll, the view switches of the View menu, the mat size and
// orientation, the material size and ruler units, and their check marks.

#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include "canvas/NuboControlMatUI.h"
#include "cutui/NuboCustomSizeDialogs.h"
#include "dialogs/preferences/NuboOptionsDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/MatPreset.h"
#include "core/TextConversion.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboStatusBarUI.h"

#include <algorithm>
#include <limits>

namespace {

// Carries View menu, mat, material, ruler unit and snap commands from the main window to the
// document, the preferences and the canvas. A command stores its new value first, then passes it
// to the canvas, and sets menu checks from what was stored, so a refused value does not show as
// chosen. Mat changes meet in SetCanvasMatSize, which refreshes the scroll extent, returns the
// scroll to the origin and refits the zoom if asked. Scroll offsets live in m_scrollX and
// m_scrollY, and ForwardToCanvas keeps the bars and the canvas in step with them. The size and
// orientation routines return early without a document.
constexpr double kZoomStep = 0.1;
// Floor for zooming out by steps only. SetZoom itself accepts any factor above 0.01, so a zoom
// given directly can be smaller than this.
constexpr double kSmallestStepZoom = 0.1;
// Zoom Selection leaves half an inch around the selection (document units).
constexpr double kSelectionZoomMargin = 48.0;
constexpr unsigned kRotateObjectsCaption = 971;
constexpr unsigned kRotateObjectsText = 972;
constexpr unsigned kPreferencesTemplate = 859;
constexpr int kGridPreferencesPage = 5;
// ChooseMatOrientation tests the same two ids as plain numbers, so a change here has to be made
// there too.
constexpr UINT kLandscapeItem = 33195;
constexpr UINT kPortraitItem = 33196;
constexpr int kHorizontalScrollItem = 1689;
constexpr int kVerticalScrollItem = 1680;
// "Mat Size" items the check marks follow; the 12 by 6 inch item is never checked by size.
constexpr int kCheckedMatItems[] = {32796, 32797, 33199, 33444, 33445};

// A null menu is accepted, so callers can pass GetMenu() straight in without testing it.
void Check(HMENU menu, UINT id, bool checked)
{
    if (menu)
        CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The bar's positions are the canvas's scroll offsets, 0 .. maximum; its page is the part of the
// content the canvas shows, so the thumb's length tells how much of the page is in view.
void SetBarRange(HWND dialog, int item, int maximum, int page)
{
    // A missing window or bar makes this a no-op; the offsets and ranges are kept in the
    // workspace's own fields, so nothing is lost.
    HWND bar = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!bar)
        return;
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // A page of 0 would make nMax one less than maximum and put the last offset out of reach.
    page = std::max(page, 1);
    info.nPage = static_cast<UINT>(page);
    // Windows lets a thumb reach only nMax - nPage + 1, so the page is added to the top of the
    // range. With maximum 500 and page 300, nMax is 799 and the last position is 799 - 300 + 1 =
    // 500. The sum is made in 64 bits and capped, because two large ints could overflow.
    info.nMax = static_cast<int>(std::min<long long>(static_cast<long long>(std::max(maximum, 0)) + page - 1,
                                                     std::numeric_limits<int>::max()));
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
}

void SetBarPosition(HWND dialog, int item, int position)
{
    HWND bar = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!bar)
        return;
    SCROLLINFO info{};
    // Only the position is sent, so the range and page set by SetBarRange stay as they are.
    info.fMask = SIF_POS;
    info.nPos = position;
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
}

} // namespace

// ---- Zoom ---------------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::SetZoom(double factor, double x, double y)
{
    // A factor outside the accepted range keeps the stored one, and the canvas is zoomed at it.
    // 100 itself is taken on purpose: the zoom box lowers a typed 20000 % to 10000 %, which must zoom.
    const bool taken = factor > 0.01 && factor <= 100.0;
    // The document gets the factor before the canvas is zoomed, so the stored zoom is already the
    // new one while ZoomAt runs on the canvas.
    if (taken && m_document)
        m_document->SetMatZoom(factor);
    // With the document at 1.5, a factor of 250 is refused: the canvas is zoomed at 1.5 again and
    // the caller gets false. With no document to ask, a refused factor becomes 1.0.
    const double zoom = taken ? factor : m_document ? m_document->GetMatZoom() : 1.0;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ZoomAt(zoom, x, y);
    return taken;
}

// SetZoom plus the readouts. The text is taken from the document after the zoom, so a refused
// factor shows the zoom still in force; the passed factor is shown only when there is no document.
bool CZR_NuboWorkspaceUI::ZoomAt(double factor, double x, double y)
{
    const bool taken = SetZoom(factor, x, y);
    if (m_statusBar)
        m_statusBar->SetZoomText(m_document ? m_document->GetMatZoom() : factor);
    UpdateZoomReadout();
    return taken;
}

void CZR_NuboWorkspaceUI::FitToWindow()
{
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (!canvas)
        return;
    ZoomAt(canvas->ComputeFitZoom(), 0, 0);
}

// A step of 0 is the request for 100 %, not for no change; ActualSize relies on it. Other steps
// are added to the document's zoom, and the view is zoomed about the canvas's placement centre.
void CZR_NuboWorkspaceUI::ZoomStep(double step)
{
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (!m_document || !canvas)
        return;
    double zoom = step == 0 ? 1.0 : m_document->GetMatZoom() + step;
    // Stepping down from 0.15 gives 0.05, which is raised to 0.1. Steps up have no limit here:
    // 99.95 + 0.1 is over 100, so SetZoom refuses it and the zoom stays at 99.95.
    if (step < 0)
        zoom = std::max(zoom, kSmallestStepZoom);
    double x = 0;
    double y = 0;
    canvas->GetPlacementCentre(x, y);
    ZoomAt(zoom, x, y);
}

void CZR_NuboWorkspaceUI::ZoomIn()
{
    ZoomStep(kZoomStep);
}

void CZR_NuboWorkspaceUI::ZoomOut()
{
    ZoomStep(-kZoomStep);
}

void CZR_NuboWorkspaceUI::ActualSize()
{
    ZoomStep(0);
}

void CZR_NuboWorkspaceUI::ZoomSelection()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    NuboSelectionRect box;
    page->GetSelection().GetBounds(box, 0);
    CZR_NuboControlMatUI* canvas = GetCanvas();
    // A box without width or height, such as that of a straight horizontal line, gives no area to
    // zoom to, so the whole mat is fitted instead. FitToWindow makes its own canvas test, so a
    // missing canvas may take this way too.
    if (box.x1 - box.x0 <= 0 || box.y1 - box.y0 <= 0 || !canvas) {
        FitToWindow();
        return;
    }
    RECT rect{};
    // The margin is added on all four sides: a box from 100 to 196 across becomes 52 to 244. The
    // casts drop the fraction.
    rect.left = static_cast<LONG>(box.x0 - kSelectionZoomMargin);
    rect.top = static_cast<LONG>(box.y0 - kSelectionZoomMargin);
    rect.right = static_cast<LONG>(box.x1 + kSelectionZoomMargin);
    rect.bottom = static_cast<LONG>(box.y1 + kSelectionZoomMargin);
    canvas->ZoomToRect(rect);
    // The canvas works out this zoom itself and ZoomAt is not used, so both readouts have to be
    // refreshed here.
    if (m_statusBar)
        m_statusBar->SetZoomText(m_document->GetMatZoom());
    UpdateZoomReadout();
}

// ---- View switches ------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ToggleOutlinesOnly()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.outlines_only = !prefs.outlines_only;
    RedrawCanvas(1);
    Check(m_viewMenu.GetMenu(), 32981, prefs.outlines_only);
}

void CZR_NuboWorkspaceUI::ToggleRulers()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.show_rulers = !prefs.show_rulers;
    // The rulers are part of the canvas's composed picture: it is composed again, with or without them.
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetRulersVisible(prefs.show_rulers, false);
    RedrawCanvas(1);
    Check(m_viewMenu.GetMenu(), 32872, prefs.show_rulers);
}

void CZR_NuboWorkspaceUI::ToggleMatCakeCircles()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.show_mat_cake_circles = !prefs.show_mat_cake_circles;
    RedrawCanvas(1);
    Check(m_viewMenu.GetMenu(), 33150, prefs.show_mat_cake_circles);
}

void CZR_NuboWorkspaceUI::ToggleGrid()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.show_grid = !prefs.show_grid;
    Check(m_viewMenu.GetMenu(), 33124, prefs.show_grid);
    RedrawCanvas(1);
    // The property sections are refreshed as well, which the other view switches do not need.
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::ShowGridOptions()
{
    // The dialog's result is not looked at: a visible grid is redrawn after Cancel too, while a
    // hidden one needs no redraw.
    ShowPreferences(kGridPreferencesPage);
    if (GetNuboPreferences().show_grid)
        RedrawCanvas(1);
}

void CZR_NuboWorkspaceUI::RedrawMat()
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->Redraw(1);
}

// ---- Scrolling ---------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::SetScrollPosition(int horizontal, int vertical)
{
    // Both offsets are stored before either is forwarded. ForwardToCanvas calls OnScrolled once
    // per direction, and the first call would otherwise run with the new horizontal and the old
    // vertical offset. Only negative values are corrected here; the upper limit is left to the
    // caller, as ScrollByBar does.
    m_scrollX = horizontal < 0 ? 0 : horizontal;
    m_scrollY = vertical < 0 ? 0 : vertical;
    ForwardToCanvas(true, m_scrollX);
    ForwardToCanvas(false, m_scrollY);
}

void CZR_NuboWorkspaceUI::GetScrollPosition(int& horizontal, int& vertical)
{
    horizontal = m_scrollX;
    vertical = m_scrollY;
}

void CZR_NuboWorkspaceUI::SetScrollRange(int horizontal, int vertical)
{
    m_scrollRangeX = std::max(horizontal, 0);
    m_scrollRangeY = std::max(vertical, 0);
    CZR_NuboControlMatUI* canvas = GetCanvas();
    // The canvas's client size is the page length; without a canvas a page of 1 stands in.
    SetBarRange(m_window, kHorizontalScrollItem, m_scrollRangeX, canvas ? canvas->GetClientWidth() : 1);
    SetBarRange(m_window, kVerticalScrollItem, m_scrollRangeY, canvas ? canvas->GetClientHeight() : 1);
    // Positions go after the ranges, because a scroll bar holds its position within the range it
    // has at that moment. Sent first, an offset valid only in the new, larger range would be cut
    // to the old one.
    SetBarPosition(m_window, kHorizontalScrollItem, m_scrollX);
    SetBarPosition(m_window, kVerticalScrollItem, m_scrollY);
}

// Turns a scroll bar request into a new offset for one direction and leaves the other as it is.
// The vertical SB_ names serve both bars, since Windows gives SB_LINELEFT, SB_PAGELEFT and the
// like the same values.
void CZR_NuboWorkspaceUI::ScrollByBar(bool horizontal, int request, int trackPosition)
{
    CZR_NuboControlMatUI* canvas = GetCanvas();
    const int position = horizontal ? m_scrollX : m_scrollY;
    const int maximum = horizontal ? m_scrollRangeX : m_scrollRangeY;
    const int page = std::max(1, canvas ? (horizontal ? canvas->GetClientWidth() : canvas->GetClientHeight()) : 1);
    // Wider than int, so that adding a page to a position near the int limit cannot overflow
    // before the clamp.
    long long next = position;
    switch (request) {
    case SB_LINEUP:
        next -= kScrollLinePixels;
        break;
    case SB_LINEDOWN:
        next += kScrollLinePixels;
        break;
    case SB_PAGEUP:
        next -= page;
        break;
    case SB_PAGEDOWN:
        next += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        next = trackPosition;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = maximum;
        break;
    // Requests that move nothing, such as SB_ENDSCROLL after the mouse is released, end here.
    default:
        return;
    }
    // Paging down from 950 by 300 with a maximum of 1000 gives 1250, which becomes 1000.
    // std::clamp needs a maximum of at least 0, which SetScrollRange ensures for the ranges it
    // stores.
    const int clamped = static_cast<int>(std::clamp<long long>(next, 0, maximum));
    // At either end of the range a further request changes nothing, so the canvas is spared a
    // needless scroll.
    if (clamped == position)
        return;
    if (horizontal)
        SetScrollPosition(clamped, m_scrollY);
    else
        SetScrollPosition(m_scrollX, clamped);
}

void CZR_NuboWorkspaceUI::UpdateCanvasExtent()
{
    // Without a canvas both extents stay 1.
    int x = 1;
    int y = 1;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->GetScrollExtent(x, y);
    SetScrollRange(x, y);
}

void CZR_NuboWorkspaceUI::ForwardToCanvas(bool horizontal, int position)
{
    // OnScrolled is given no position, so the field has to hold the new offset before the canvas
    // is called. The value is stored unchecked; SetScrollPosition has already removed negatives.
    if (horizontal)
        m_scrollX = position;
    else
        m_scrollY = position;
    SetBarPosition(m_window, horizontal ? kHorizontalScrollItem : kVerticalScrollItem, position);
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->OnScrolled();
}

void CZR_NuboWorkspaceUI::UpdateSnapMenu()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    HMENU menu = m_snapMenu.GetMenu();
    if (!menu)
        return;
    Check(menu, 33456, prefs.snap_grid);
    Check(menu, 33453, prefs.snap_obj);
    Check(menu, 33454, prefs.snap_objc);
    Check(menu, 33455, prefs.snap_objl);
    // Snapping to centres and sub-layers depends on snapping to objects. Their items are greyed
    // without it but keep their check marks, so the choice is still there when objects are
    // switched on again.
    const UINT state = MF_BYCOMMAND | (prefs.snap_obj ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, 33454, state);
    EnableMenuItem(menu, 33455, state);
}

// ---- Mat, material and units ------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ChooseMatOrientation(int id)
{
    if (!m_document || (id != 33195 && id != 33196))
        return;
    const int32_t orientation = id == 33195 ? 0 : 1;
    CZR_NuboPage* page = m_document->GetCurrentPage();
    const bool objects = page && page->GetRoot() && page->GetRoot()->GetChildCount() > 0;
    // The question is asked only if the orientation really changes and the page has objects that
    // could turn with the mat. Choosing the current orientation again just reapplies it.
    if (orientation != m_document->GetOrientation() && objects) {
        // Starts as No, so if the message box writes no answer the mat turns and the objects stay
        // as they are. The request holds a pointer to this local, which is read as soon as the
        // call returns.
        int32_t answer = IDNO;
        auto request = std::make_unique<MessageBoxRequest>(m_window, MB_YESNO | MB_ICONEXCLAMATION | MB_SETFOREGROUND,
                                                           nullptr, &answer);
        MessageBoxWithRequest(std::move(request), kRotateObjectsCaption, kRotateObjectsText);
        OnRotateObjectsAnswer(answer, orientation);
        return;
    }
    SetOrientationCommand(id);
}

void CZR_NuboWorkspaceUI::SetOrientationCommand(int id)
{
    if (!m_document)
        return;
    if (id == static_cast<int>(kLandscapeItem))
        m_document->SetOrientation(0, false);
    else if (id == static_cast<int>(kPortraitItem))
        m_document->SetOrientation(1, false);
    // An id that is neither item leaves the orientation alone, but the cut area and the canvas are
    // still brought up to date.
    m_document->UpdateCutArea();
    ApplyMatOrientation();
}

void CZR_NuboWorkspaceUI::OnOrientationAnswer(int button, int orientation)
{
    if (!m_document || button == IDCANCEL)
        return;
    // No still turns the mat; Yes turns the objects with it. Only Cancel leaves everything
    // unchanged.
    m_document->SetOrientation(orientation, button == IDYES);
    m_document->UpdateCutArea();
    ApplyMatOrientation();
}

void CZR_NuboWorkspaceUI::OnRotateObjectsAnswer(int button, int orientation)
{
    if (!m_document || button == IDCANCEL)
        return;
    OnOrientationAnswer(button, orientation);
    // Turning the objects with the mat is an edit the save question must know of.
    if (button == IDYES)
        ++m_editsSinceSave;
}

void CZR_NuboWorkspaceUI::ApplyMatOrientation()
{
    if (!m_document)
        return;
    Check(m_menuBar, kLandscapeItem, m_document->GetOrientation() == 0);
    Check(m_menuBar, kPortraitItem, m_document->GetOrientation() == 1);
    // The material goes to the canvas without an immediate redraw, since orientation and mat size
    // are still the old ones there; the two calls that follow ask for the redraw.
    SetCanvasMaterialSize(m_document->GetMaterialWidth(), m_document->GetMaterialHeight(), false);
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetMatOrientation(CanvasOrientationFlags(*m_document) | kMatRedrawNow);
    // Flag 1 asks for a redraw but no new fit, so turning the mat keeps the zoom, though
    // SetCanvasMatSize still scrolls back to the origin. The document's sizes are thousandths of
    // what the canvas takes: 12000 is passed as 12.0.
    SetCanvasMatSize(m_document->GetMatWidth() / 1000.0, m_document->GetMatHeight() / 1000.0, 1);
    if (CZR_NuboPropertiesUI4* panel = GetPropertiesPanel())
        panel->OnUnitsChanged();
}

void CZR_NuboWorkspaceUI::ApplyMatTypeToCanvas()
{
    if (!m_document)
        return;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->OnUnitsChanged(m_document->GetUnits(), CanvasOrientationFlags(*m_document) | kMatRedrawNow);
    UpdateRulerUnitChecks();
    UpdateSnapMenu();
}

// Takes the side across the feed first, while the document and SetCanvasMatSize take the side
// along it first; swapping them would turn the mat's shape.
void CZR_NuboWorkspaceUI::SetMatSize(int32_t across, int32_t along)
{
    if (!m_document)
        return;
    const int32_t oldWidth = m_document->GetMatWidth();
    const int32_t oldHeight = m_document->GetMatHeight();
    // GetLargestMatWidth limits the side across the feed, although the document's own width is the
    // side along it. A size out of range is not stored, and the canvas is simply given the current
    // one again.
    if (across >= kSmallestMatSide && across <= GetLargestMatWidth() && along >= kSmallestMatSide &&
        along <= GetLargestMatHeight()) {
        if (m_document->SetMatSize(along, across)) {
            m_document->UpdateCutArea();
            // A mat size the document takes also resets the material to cover the whole mat.
            m_document->SetMaterialSize(along, across);
        }
    }
    // Measured on the document, not on the arguments, so a refused or identical size counts as
    // unchanged. A real change passes 3 (redraw and fit the zoom), otherwise 1 (redraw only).
    const bool changed = oldWidth != m_document->GetMatWidth() || oldHeight != m_document->GetMatHeight();
    SetCanvasMaterialSize(m_document->GetMaterialWidth(), m_document->GetMaterialHeight(), false);
    SetCanvasMatSize(m_document->GetMatWidth() / 1000.0, m_document->GetMatHeight() / 1000.0, changed ? 3 : 1);
}

void CZR_NuboWorkspaceUI::SetMatSizeCommand(int id)
{
    if (!m_document)
        return;
    // The document keeps the mat as width along the feed by height across it.
    int32_t across = m_document->GetMatHeight();
    int32_t along = m_document->GetMatWidth();
    // Both sides start from the current mat, so whatever the lookup does not fill in keeps its
    // present value.
    GetMatSizeOfCommand(id, across, along);
    if (along < kSmallestMatSide)
        return;
    SetMatSize(across, along);
}

// In changeFlags, bit 1 lets the canvas redraw at once and bit 2 fits the zoom to the new mat. The
// canvas must have the new size first, because both the scroll extent and the fit zoom are asked
// from it.
void CZR_NuboWorkspaceUI::SetCanvasMatSize(double along, double across, int changeFlags)
{
    if (!m_document)
        return;
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (canvas)
        canvas->SetMatSize(along, across,
                           CanvasOrientationFlags(*m_document) | ((changeFlags & 1) ? kMatRedrawNow : 0));
    UpdateMatSizeChecks(nullptr);
    UpdateCanvasExtent();
    SetScrollPosition(0, 0);
    if ((changeFlags & 2) && canvas)
        ZoomAt(canvas->ComputeFitZoom(), 0, 0);
    RedrawCanvas(1);
}

void CZR_NuboWorkspaceUI::SetCanvasMaterialSize(int32_t width, int32_t height, bool redraw)
{
    if (!m_document)
        return;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetMaterialSize(width / 1000.0, height / 1000.0,
                                CanvasOrientationFlags(*m_document) | (redraw ? kMatRedrawNow : 0));
    UpdateMaterialSizeChecks(nullptr);
}

void CZR_NuboWorkspaceUI::ChooseMatSize(int id)
{
    if (id == kCustomMatCommand) {
        ShowCustomMatSizeDialog();
        return;
    }
    int32_t across = 0;
    int32_t along = 0;
    // The lookup serves only as a test that the id is a mat size; the values are dropped and
    // SetMatSizeCommand looks them up again.
    if (GetMatSizeOfCommand(id, across, along))
        SetMatSizeCommand(id);
}

void CZR_NuboWorkspaceUI::ChooseMaterialSize(int id)
{
    int32_t width = 0;
    int32_t height = 0;
    if (id == kCustomMaterialCommand && m_document) {
        ShowCustomMaterialSizeDialog();
        return;
    }
    if (!m_document || !GetMaterialSizeOfCommand(id, width, height))
        return;
    SetMaterialSizeWithinMat(width, height);
}

void CZR_NuboWorkspaceUI::UpdateMatSizeChecks(HMENU menu)
{
    // Null means the window's own Mat Size menu; a caller may pass another menu to have its marks
    // set instead.
    if (!menu)
        menu = m_matSizeMenu.GetMenu();
    if (!menu || !m_document)
        return;
    const int found = FindMatSizeCommand(m_document->GetMatHeight(), m_document->GetMatWidth());
    const bool fixed =
        std::find(std::begin(kCheckedMatItems), std::end(kCheckedMatItems), found) != std::end(kCheckedMatItems);
    int checked = fixed ? found : kCustomMatCommand;
    // Otherwise the preset chosen last, while the mat keeps its size (the preset's first value is
    // the height).
    const CZR_NuboMatPresetGroup* group = fixed ? nullptr : GetCustomMatGroup();
    // Size and name must both match, as two presets may share a size. The loop also stops at the
    // number of preset items in the menu, so the command id always belongs to an existing item: a
    // match at n = 2 checks kMatPresetCommandFirst + 2.
    for (size_t n = 0; group && n < group->presets.size() && n < static_cast<size_t>(m_matPresetMenuSize); ++n) {
        const CZR_NuboMatPreset& preset = *group->presets[n];
        if (preset.width == m_document->GetMatHeight() && preset.height == m_document->GetMatWidth() &&
            m_currentMatPresetName.Length() &&
            WideCompareNoCase(preset.name.GetText(), m_currentMatPresetName.GetText()) == 0) {
            checked = kMatPresetCommandFirst + static_cast<int>(n);
            break;
        }
    }
    // This id is not in kCheckedMatItems, so the loop below would not clear it.
    Check(menu, 32795, false);
    for (int id : kCheckedMatItems)
        Check(menu, static_cast<UINT>(id), id == checked);
    for (int n = 0; n < m_matPresetMenuSize; ++n)
        Check(menu, static_cast<UINT>(kMatPresetCommandFirst + n), checked == kMatPresetCommandFirst + n);
    Check(menu, kCustomMatCommand, checked == kCustomMatCommand);
}

void CZR_NuboWorkspaceUI::UpdateMaterialSizeChecks(HMENU menu)
{
    if (!menu)
        menu = m_materialSizeMenu.GetMenu();
    if (!menu || !m_document)
        return;
    const int found = FindMaterialSizeCommand(m_document->GetMaterialWidth(), m_document->GetMaterialHeight());
    // A lookup result of 0 means no listed size fits, and the custom item is checked. The loop
    // relies on the ids from 33231 up to the custom command being consecutive.
    const int checked = found ? found : kCustomMaterialCommand;
    for (int id = 33231; id <= kCustomMaterialCommand; ++id)
        Check(menu, static_cast<UINT>(id), id == checked);
}

bool CZR_NuboWorkspaceUI::SetMaterialSizeWithinMat(int32_t width, int32_t height)
{
    if (!m_document)
        return false;
    // Each side is cut to the mat before the lower limit is tested. On a mat 12000 wide, a width
    // of 15000 becomes 12000 and is accepted; a side under 1000 makes the call return false with
    // nothing stored.
    width = std::min(width, m_document->GetMatWidth());
    height = std::min(height, m_document->GetMatHeight());
    if (width < 1000 || height < 1000)
        return false;
    m_document->SetMaterialSize(width, height);
    SetCanvasMaterialSize(width, height, true);
    RedrawCanvas(1);
    return true;
}

void CZR_NuboWorkspaceUI::ChooseRulerUnits(int id)
{
    if (!m_document)
        return;
    // The unit codes do not follow the order of the ids: 33245 gives 2 and 33246 gives 1. Any
    // other id gives -1 and is ignored.
    const int32_t units = id == 33244 ? 0 : id == 33245 ? 2 : id == 33246 ? 1 : -1;
    if (units < 0)
        return;
    m_document->SetUnits(units);
    // Runs after SetUnits, since it passes the document's units on to the canvas and refreshes the
    // ruler unit checks.
    ApplyMatTypeToCanvas();
    RedrawCanvas(1);
    if (CZR_NuboPropertiesUI4* panel = GetPropertiesPanel())
        panel->OnUnitsChanged();
}

// ---- Custom sizes ---------------------------------------------------------------------------------------------------------

namespace {

// The main window as the mat size dialog sees it.
class WorkspaceMatSizeHost : public CZR_NuboMatSizeHost {
public:
    // Keeps only a reference, so the workspace has to outlive the host.
    explicit WorkspaceMatSizeHost(CZR_NuboWorkspaceUI& workspace) : m_workspace(workspace) {}
    CZR_NuboDocument* GetMatDocument() override { return m_workspace.GetDocument(); }
    void ApplyMatSize(int32_t across, int32_t along) override { m_workspace.SetMatSize(across, along); }
    void RebuildMatSizeMenu() override { m_workspace.RebuildMatSizeMenu(); }
    // Across is limited by the largest mat width, the same pairing SetMatSize tests, so the dialog
    // and the workspace agree on the limits.
    int32_t GetLargestAcross() override { return GetLargestMatWidth(); }
    int32_t GetLargestAlong() override { return GetLargestMatHeight(); }

private:
    CZR_NuboWorkspaceUI& m_workspace;
};

} // namespace

int CZR_NuboWorkspaceUI::ShowCustomMatSizeDialog()
{
    // Declared before the dialog, so it is destroyed after it. A chosen size comes back through
    // ApplyMatSize, which is why the result is only returned and not acted on here.
    WorkspaceMatSizeHost host(*this);
    CZR_NuboCustomMatSizeDialog dialog(host);
    return dialog.RunModal(kCustomMatSizeTemplate, m_window, 2151);
}

int CZR_NuboWorkspaceUI::ShowCustomMaterialSizeDialog()
{
    if (!m_document)
        return IDCANCEL;
    int32_t width = m_document->GetMaterialWidth();
    int32_t height = m_document->GetMaterialHeight();
    CZR_NuboCustomMaterialSizeDialog dialog(width, height);
    const int result = dialog.RunModal(kCustomMaterialSizeTemplate, m_window, 2158);
    // The sizes are applied only on OK, and SetMaterialSizeWithinMat may still cut them to the mat
    // or refuse them; the result stays IDOK even then.
    if (result == IDOK)
        SetMaterialSizeWithinMat(width, height);
    return result;
}

// ---- Preferences ----------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::ShowPreferences(int page)
{
    // The dialog shows sizes in the document's units (GetDocumentUnit) and applies its changes
    // through ApplyPreferences itself.
    CZR_NuboOptionsDialog dialog(this, GetNuboPreferences(), page);
    return dialog.RunModal(kPreferencesTemplate, m_window, 2109) == IDOK;
}

// ---- Snap To and the page's guides ----------------------------------------------------------------------------------

namespace {

// UpdateSnapMenu uses the first four of these ids as plain numbers, so both places have to change
// together.
constexpr UINT kSnapGridItem = 33456;
constexpr UINT kSnapObjectsItem = 33453;
constexpr UINT kSnapCentersItem = 33454;
constexpr UINT kSnapSubLayersItem = 33455;
constexpr UINT kSnapGuidesItem = 33563;

} // namespace

// Each toggle flips its preference (saved with the others at exit); the arrow tool reads
// "snap_obj" from the preferences, and the other three from its own snap settings as well.
void CZR_NuboWorkspaceUI::ToggleSnapToGrid()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.snap_grid = !prefs.snap_grid;
    // The preference and the live snap setting are separate copies; writing both makes the toggle
    // take effect at once and last beyond the session.
    GetSnapSettings().grid = prefs.snap_grid;
    Check(m_snapMenu.GetMenu(), kSnapGridItem, prefs.snap_grid);
}

void CZR_NuboWorkspaceUI::ToggleSnapToObjects()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // The centre and sub-layer preferences are left untouched; only their menu items are enabled
    // or greyed.
    prefs.snap_obj = !prefs.snap_obj;
    HMENU menu = m_snapMenu.GetMenu();
    Check(menu, kSnapObjectsItem, prefs.snap_obj);
    if (menu) {
        // Centres and sub-layers are kinds of snapping to objects.
        const UINT state = MF_BYCOMMAND | (prefs.snap_obj ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(menu, kSnapCentersItem, state);
        EnableMenuItem(menu, kSnapSubLayersItem, state);
    }
}

void CZR_NuboWorkspaceUI::ToggleSnapToCenters()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.snap_objc = !prefs.snap_objc;
    GetSnapSettings().centres = prefs.snap_objc;
    Check(m_snapMenu.GetMenu(), kSnapCentersItem, prefs.snap_objc);
}

void CZR_NuboWorkspaceUI::ToggleSnapToSubLayers()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.snap_objl = !prefs.snap_objl;
    GetSnapSettings().insideGroups = prefs.snap_objl;
    Check(m_snapMenu.GetMenu(), kSnapSubLayersItem, prefs.snap_objl);
}

void CZR_NuboWorkspaceUI::ToggleSnapToGuides()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.snap_guide = !prefs.snap_guide;
    Check(m_snapMenu.GetMenu(), kSnapGuidesItem, prefs.snap_guide);
}

void CZR_NuboWorkspaceUI::SetGuidesVisible(bool visible)
{
    // Without a page nothing changes, not even the default for guides that is set together with
    // the page's own state.
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    page->SetGuidesShown(visible);
    SetGuidesShownByDefault(visible);
    RedrawCanvas(0);
}

void CZR_NuboWorkspaceUI::SetGuidesLocked(bool locked)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    // A page may have no guides object, and then there is nothing to lock. The call below needs
    // its leading :: to reach the free function, because the plain name would find this method,
    // which takes other arguments.
    if (!page || !page->GetSnapGuides())
        return;
    ::SetGuidesLocked(page->GetSnapGuides()->guides, locked);
    RedrawCanvas(0);
}

void CZR_NuboWorkspaceUI::ClearGuides()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    // As in SetGuidesLocked, the :: below selects the free function over the method of the same
    // name. Only the current page's guides are cleared.
    if (!page || !page->GetSnapGuides())
        return;
    ::ClearGuides(page->GetSnapGuides()->guides);
    RedrawCanvas(0);
}
