/*
 * Draws and runs the page tab bar: a tab per document page, an add button after the last tab, a
 * popup menu of pages, and dragging a tab to a new place. DrawTabs fills a back bitmap and records
 * the tabs' right edges in m_tabEdges; the mouse handlers read those edges, so a hit refers to the
 * last drawing. Unchanged tabs are copied from a strip bitmap kept from an earlier drawing. During
 * a drag an overlay bitmap shows the back picture plus an insertion line. Page changes are handed
 * to the workspace.
 */
#include "ui/controls/NuboControlPageBar.h"

#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/Menu.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/Menu.h"
#include "ui/controls/PanelControlsHost.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr unsigned kCloseIconResource = 301;
constexpr unsigned kAddIconResource = 376;
constexpr unsigned kPagesMenuResource = 260;
constexpr int kIconSize = 16;
// Starting and smallest size of the derived bar's bitmaps; Render enlarges them when the client
// area outgrows either side.
constexpr int kBitmapWidth = 2560;
constexpr int kBitmapHeight = 100;
constexpr int kFontSize = 11;
// A tab is its name plus this: text inset, swatch, close icon and the gaps between them.
constexpr int kTabExtra = 44;
// Width of the tab's right end that acts as the close icon. The icon starts 26 pixels past the
// name's width and the tab ends kTabExtra = 44 past it, so 44 - 26 = 18; these numbers have to
// change together.
constexpr int kCloseZone = 18;
constexpr int kAddWidth = 24;
constexpr int kMenuZone = 50;
// A press that strays by up to this many pixels on both axes stays a click; a move of 2 pixels on
// either axis starts a drag.
constexpr int kDragThreshold = 1;
constexpr int kInsertLineWidth = 4;

// A COLORREF keeps red in its lowest byte. These greys have three equal bytes, so the order does
// not show here, but it would with a tinted value.
constexpr COLORREF kBarTop = 0x969696;
constexpr COLORREF kBarBottom = 0x878787;
constexpr COLORREF kCurrentTop = 0xebebeb;
constexpr COLORREF kCurrentBottom = 0xd7d7d7;
constexpr COLORREF kTabFrame = 0xafafaf;
constexpr COLORREF kDarkLine = 0x646464;
constexpr COLORREF kWhite = 0xffffff;
constexpr COLORREF kBlack = 0x000000;

constexpr unsigned kAddPageCommand = 32863;
constexpr unsigned kDeletePageCommand = 32864;
constexpr unsigned kAddPageText = 745;
constexpr unsigned kDeletePageText = 744;
// Menu id of page 0; page i gets 6500 + i. The ids stay clear of the add command only for page
// indexes below 32863 - 6500 = 26363.
constexpr int kPageCommandBase = 6500;

ControlWindowClass g_pageBarClass;

// A client rectangle starts at 0, 0, so its right side is the width. Without a window the zeroed
// rectangle makes the result 0.
int ClientWidth(HWND window)
{
    RECT client{};
    if (window)
        ::GetClientRect(window, &client);
    return client.right;
}

int ClientHeight(HWND window)
{
    RECT client{};
    if (window)
        ::GetClientRect(window, &client);
    return client.bottom;
}

// Replaces the icon in the handle. It is loaded without LR_SHARED, so the handle owns it and the
// previous one must be destroyed first or it would leak. A failed load leaves a null icon, which
// DrawIcon skips.
void LoadIcon(IconHandle& handle, unsigned resource)
{
    if (handle.icon)
        DestroyIcon(handle.icon);
    handle.width = kIconSize;
    handle.height = kIconSize;
    handle.flags = 0;
    handle.icon = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(resource), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

void DrawIcon(HDC dc, const IconHandle& handle, int x, int y)
{
    if (handle.icon)
        DrawIconEx(dc, x, y, handle.icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL | DI_COMPAT);
}

// Selects the bar's font into the bitmap, the bitmap being the current drawing surface for the call.
void SelectBarFont(GdiBitmap& bitmap)
{
    if (!bitmap.GetRecord())
        return;
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kFontSize);
    // The font is selected into whichever surface is current, so the bitmap is made current just
    // for this call and the caller's surface is put back afterwards.
    GdiDeviceRecord* previous = SetCurrentGdiSurface(bitmap.GetRecord());
    SelectGdiFont(font);
    SetCurrentGdiSurface(previous);
}

// Compares the listed fields and the whole 32-character face buffer, including what follows the
// terminator. A false mismatch costs only a redraw of the tabs.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           std::char_traits<char16_t>::compare(a.lfFaceName, b.lfFaceName, 32) == 0;
}

} // namespace

// ---- The base ------------------------------------------------------------------------------------

CZR_NuboControlPageBarUI::CZR_NuboControlPageBarUI(PanelControlsHost* workspace) : m_workspaceBase(workspace) {}

CZR_NuboControlPageBarUI::~CZR_NuboControlPageBarUI()
{
    UnbindObject();
    m_back.Release();
    m_overlay.Release();
}

void CZR_NuboControlPageBarUI::OnCreated(LPARAM)
{
    CreateBuffers();
}

bool CZR_NuboControlPageBarUI::LoadIcons()
{
    // The kept tab pictures contain the close icon, so they must be dropped when the icons are
    // loaded again.
    ForgetTabPictures();
    LoadIcon(m_closeIcon, kCloseIconResource);
    LoadIcon(m_addIcon, kAddIconResource);
    return m_closeIcon.icon && m_addIcon.icon;
}

bool CZR_NuboControlPageBarUI::CreateBuffers()
{
    LoadIcons();
    m_barHeight = ClientHeight(m_window);
    // An empty or missing client area still gets a bitmap of at least 1 x 1, while m_barHeight
    // keeps the real height, which may be 0.
    const int width = std::max(1, ClientWidth(m_window));
    const int height = std::max(1, m_barHeight);
    const int scale = WindowDeviceScale(m_window);
    // The result covers the two bitmaps only; icons that failed to load do not make it false.
    return m_back.Create(width, height, 32, scale) && m_overlay.Create(width, height, 32, scale);
}

// Renders at once and leaves only the copying to the paint message, unlike the derived bar, which
// renders while painting.
void CZR_NuboControlPageBarUI::Invalidate()
{
    Render();
    m_paintSource = 0;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

// The first tab whose right edge lies beyond x, or -1 to the right of the last one. An edge
// belongs to the next tab: with edges 100 and 180, x = 99 gives 0, x = 100 gives 1 and x = 180
// gives -1. A negative x gives tab 0 if there is one.
int CZR_NuboControlPageBarUI::TabAt(int x) const
{
    for (size_t i = 0; i < m_tabEdges.size(); ++i)
        if (m_tabEdges[i] > x)
            return static_cast<int>(i);
    return -1;
}

// Finds where a dragged tab would be inserted, and the x of the line that marks it. The half of
// the tab under x decides: for a tab from 0 to 100, x = 50 inserts before it (line at 0) and x =
// 51 after it (line at 100). Beyond the last tab the index is the tab count and the result is
// false, but both outputs are still set.
bool CZR_NuboControlPageBarUI::GetInsertPosition(int x, int& index, int& lineX) const
{
    int left = 0;
    for (size_t i = 0; i < m_tabEdges.size(); ++i) {
        const int right = m_tabEdges[i];
        if (x < right) {
            if (right - x >= (right - left) / 2) {
                index = static_cast<int>(i);
                lineX = left;
            } else {
                index = static_cast<int>(i) + 1;
                lineX = right;
            }
            return true;
        }
        left = right;
    }
    index = static_cast<int>(m_tabEdges.size());
    lineX = m_tabEdges.empty() ? 0 : m_tabEdges.back();
    return false;
}

void CZR_NuboControlPageBarUI::ForgetTabPictures()
{
    m_tabPictures.clear();
    // No client height equals -1, so the next DrawTabs is certain to treat the strip as outdated.
    m_tabStripHeight = -1;
}

// Rebuilds the back picture and m_tabEdges from left to right. Each tab is only measured, copied
// from the strip or drawn anew, whichever is the least work. Names are measured with the font
// already selected in m_back, so that selection has to come first. emptyAddX places the add button
// when there are no tabs.
void CZR_NuboControlPageBarUI::DrawTabs(int addIconTop, int emptyAddX)
{
    m_tabEdges.clear();
    HDC dc = m_back.GetDC();
    if (!dc)
        return;
    const int w = ClientWidth(m_window);
    const int h = ClientHeight(m_window);
    const int half = h / 2;
    m_back.FillRect(RECT{0, 0, w, half}, kBarTop);
    m_back.FillRect(RECT{0, half, w, h}, kBarBottom);
    // The press handlers use this width to recognise the add button.
    m_addWidth = kAddWidth;

    // The pictures of the last render hold only while the strip matches the back bitmap, the bar
    // height and the font that measured the names.
    const RECT& bounds = m_back.GetBounds();
    LOGFONTW font{};
    if (const GdiDeviceRecord* record = m_back.GetRecord(); record && record->font)
        GetObjectW(record->font, sizeof font, &font);
    const RECT& stripBounds = m_tabStrip.GetBounds();
    const bool stripFits = m_tabStrip.GetDC() && stripBounds.right == bounds.right &&
                           stripBounds.bottom == bounds.bottom &&
                           m_tabStrip.GetDeviceScale() == m_back.GetDeviceScale();
    // Any of these changes makes every kept picture and measured width wrong, so all of them go.
    // The strip itself is created again only if its size or scale differs.
    if (!stripFits || m_tabStripHeight != h || !SameFont(font, m_tabStripFont)) {
        m_tabPictures.clear();
        if (!stripFits)
            m_tabStrip.Create(bounds.right, bounds.bottom, 32, m_back.GetDeviceScale());
        m_tabStripHeight = h;
        m_tabStripFont = font;
    }
    HDC strip = m_tabStrip.GetDC();
    // Only this much of the bitmap ever reaches the window.
    const int stripWidth = std::min<int>(bounds.right, std::max(w, 0));

    // Unchanged tabs next to each other are copied in one piece.
    int runSource = 0, runTarget = 0, runWidth = 0;
    // Copies the collected run from the strip to the back bitmap. It works for tabs that moved
    // sideways because the bar's background varies only from top to bottom.
    const auto flushRun = [&] {
        if (runWidth > 0)
            BitBlt(dc, runTarget, 0, runWidth, h, strip, runSource, 0, SRCCOPY);
        runWidth = 0;
    };
    bool stripChanged = false;

    CZR_NuboDocument* document = m_workspaceBase ? m_workspaceBase->GetDocument() : nullptr;
    const CZR_NuboPage* current = document ? document->GetCurrentPage() : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBlack);
    int x0 = 0;
    const size_t pageCount = document ? document->GetPageCount() : 0;
    // The new entries are built in a second list because the old ones are still being compared in
    // the loop. Swapping the lists at the end lets both keep their storage.
    m_nextPictures.resize(pageCount);
    if (document) {
        m_tabEdges.reserve(pageCount);
        for (size_t i = 0; i < pageCount; ++i) {
            const CZR_NuboPage* page = document->GetPage(i);
            const char16_t* name = page->GetName().GetText();
            if (!name)
                name = u"";
            const std::u16string_view text(name);
            const bool isCurrent = page == current;
            const COLORREF colour = page->GetColor() & 0xFFFFFF;
            // Pictures are matched by position, not by page. After a page is inserted or removed,
            // the tabs behind it are compared with another page's picture and usually drawn anew.
            const TabPicture* old = strip && i < m_tabPictures.size() ? &m_tabPictures[i] : nullptr;
            int r = 0;
            const bool sameName = old && old->name == text;
            if (sameName && x0 >= stripWidth) {
                // Past the bar's edge nothing shows: the tab is only measured, as before.
                r = x0 + (old->right - old->left);
            } else if (sameName && old->valid && old->current == isCurrent && old->colour == colour &&
                       x0 + (old->right - old->left) <= stripWidth) {
                r = x0 + (old->right - old->left);
                // A tab joins the run only if it follows on in both the strip and the target. If
                // tab 0 grows from 100 to 120 pixels and tabs 1 and 2 lay at 100 to 300, both are
                // copied in one piece of 200 pixels from 100 to 120.
                if (runWidth > 0 && runSource + runWidth == old->left && runTarget + runWidth == x0) {
                    runWidth += r - x0;
                } else {
                    flushRun();
                    runSource = old->left;
                    runTarget = x0;
                    runWidth = r - x0;
                }
                // A moved tab no longer matches its place in the strip, so the strip has to be
                // refreshed even though nothing was redrawn.
                stripChanged = stripChanged || old->left != x0;
            } else {
                flushRun();
                SIZE extent{};
                GetTextExtentPoint32W(dc, name, static_cast<int>(text.size()), &extent);
                const int cx = static_cast<int>(extent.cx);
                // With x0 = 0 and a name 60 pixels wide the tab ends at 104: text from 4 to 64,
                // swatch from 68 to 76, close icon from 86 to 102 and the dark line in the last
                // column, 103.
                r = x0 + cx + kTabExtra;
                // Past the bar's edge no pixel of the tab would ever be shown.
                if (x0 < stripWidth) {
                    if (isCurrent) {
                        m_back.FillRect(RECT{x0, 0, r, half}, kCurrentTop);
                        m_back.FillRect(RECT{x0, half, r, h}, kCurrentBottom);
                        m_back.FrameRect(RECT{x0 + 1, 1, r - 1, h - 1}, kWhite);
                    } else {
                        m_back.FrameRect(RECT{x0 + 1, 1, r - 1, h - 1}, kTabFrame);
                    }
                    m_back.FillRect(RECT{r - 1, 0, r, h}, kDarkLine);
                    RECT textRect{x0 + 4, 4, x0 + 4 + cx, h};
                    DrawTextW(dc, name, -1, &textRect, 0);
                    const RECT swatch{x0 + cx + 8, 6, x0 + cx + 16, h - 6};
                    m_back.FillRect(swatch, colour);
                    m_back.FrameRect(swatch, kBlack);
                    DrawIcon(dc, m_closeIcon, x0 + cx + 26, (h >> 1) - 8);
                    stripChanged = true;
                }
            }
            TabPicture& next = m_nextPictures[i];
            next.name.assign(text);
            next.colour = colour;
            next.current = isCurrent;
            // A tab cut off by the bar's edge would come back cut off elsewhere.
            next.valid = strip && r <= stripWidth;
            next.left = x0;
            next.right = r;
            m_tabEdges.push_back(r);
            x0 = r;
        }
    }
    flushRun();
    // The strip is refreshed only after the loop, since the runs still read tabs at their old
    // places. It is also done before the add button and outer frame are drawn; otherwise those
    // would be copied along with the tabs next time.
    if (strip && (stripChanged || m_tabPictures.size() != pageCount) && x0 > 0)
        BitBlt(strip, 0, 0, std::min(x0, stripWidth), h, dc, 0, 0, SRCCOPY);
    m_tabPictures.swap(m_nextPictures);
    // Without a strip bitmap there is nothing to copy from, so the next drawing must start without
    // kept pictures.
    if (!strip)
        m_tabPictures.clear();
    const int x = m_tabEdges.empty() ? emptyAddX : m_tabEdges.back();
    m_back.FillRect(RECT{x, 0, x + m_addWidth, h}, kCurrentBottom);
    m_back.FrameRect(RECT{x + 1, 1, x + m_addWidth - 1, h - 1}, kWhite);
    DrawIcon(dc, m_addIcon, x + 5, addIconTop);
    m_back.FrameRect(RECT{0, 0, w, h}, kDarkLine);
}

// Keeps the bitmaps at exactly the client size, creating them again whenever it or the device
// scale changes.
void CZR_NuboControlPageBarUI::Render()
{
    const int w = std::max(1, ClientWidth(m_window));
    const int h = std::max(1, ClientHeight(m_window));
    const RECT& bounds = m_back.GetBounds();
    const int scale = WindowDeviceScale(m_window);
    if (!m_back.GetDC() || bounds.right != w || bounds.bottom != h || m_back.GetDeviceScale() != scale) {
        m_back.Create(w, h, 32, scale);
        m_overlay.Create(w, h, 32, scale);
        m_barHeight = h;
    }
    DrawTabs(ClientHeight(m_window) / 2 - 8, 100);
}

bool CZR_NuboControlPageBarUI::OnLButtonDown(int x, int y, WPARAM)
{
    RECT client{};
    if (m_window)
        ::GetClientRect(m_window, &client);
    // The menu zone wins over any tab beneath it. In a client 800 pixels wide it covers x = 751 to
    // 799.
    if (x > client.right - kMenuZone && x < client.right && y > client.top && y < client.bottom) {
        ShowPagesMenu();
        return true;
    }
    if (!m_workspaceBase)
        return false;
    const int tab = TabAt(x);
    if (tab >= 0) {
        // AskDeletePage takes no index, so the pressed tab is selected before it is called.
        m_workspaceBase->SelectPage(tab);
        if (x > m_tabEdges[static_cast<size_t>(tab)] - kCloseZone)
            m_workspaceBase->AskDeletePage();
        return true;
    }
    const int last = m_tabEdges.empty() ? 0 : m_tabEdges.back();
    if (x < last + m_addWidth)
        m_workspaceBase->AddPage();
    return false;
}

bool CZR_NuboControlPageBarUI::OnLButtonDblClk(int, int, WPARAM)
{
    return false;
}

bool CZR_NuboControlPageBarUI::OnLButtonUp(int, int, WPARAM)
{
    return false;
}

bool CZR_NuboControlPageBarUI::OnMouseMove(int, int, WPARAM)
{
    return false;
}

// ---- The bar -------------------------------------------------------------------------------------

CZR_NuboControlPageBar::CZR_NuboControlPageBar(PanelControlsHost* workspace)
    : CZR_NuboControlPageBarUI(workspace), m_workspace(workspace), m_menu(std::make_unique<CZR_Menu>())
{
    // The window class is set up in the constructor so that it is registered before a window of
    // this control can be created.
    g_pageBarClass.name = u"WNDCLASS_CONTROLNUBOPAGEBAR";
    g_pageBarClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_pageBarClass);
}

CZR_NuboControlPageBar::~CZR_NuboControlPageBar()
{
    m_menu.reset();
}

bool CZR_NuboControlPageBar::OnAttached()
{
    BindObject();
    if (!m_window)
        return true;
    // Windows sends WM_LBUTTONDBLCLK only to classes with CS_DBLCLKS; without it the second press
    // would arrive as another WM_LBUTTONDOWN and a page could not be edited by double click.
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    LoadIcons();
    // The menu is loaded only once, from the language module if it has one and otherwise from the
    // program.
    if (!m_menu->GetMenu()) {
        HMENU menu = nullptr;
        if (HINSTANCE language = LanguageResourceModule())
            menu = LoadMenuW(language, MAKEINTRESOURCEW(kPagesMenuResource));
        if (!menu)
            menu = LoadMenuW(ProgramResourceModule(), MAKEINTRESOURCEW(kPagesMenuResource));
        m_menu->AdoptMenu(menu);
    }
    // The bar's pictures hold the screen's pixels (four a unit on a HiDPI screen), so its text and
    // icons are as sharp as the window system's own drawing.
    const int scale = WindowDeviceScale(m_window);
    m_back.Create(kBitmapWidth, kBitmapHeight, 32, scale);
    m_overlay.Create(kBitmapWidth, kBitmapHeight, 32, scale);
    SelectBarFont(m_back);
    m_barHeight = ClientHeight(m_window);
    return true;
}

// Only marks the window for painting and selects the back picture as the source; the drawing
// happens in RedrawNow when WM_PAINT arrives.
void CZR_NuboControlPageBar::Invalidate()
{
    m_paintSource = 0;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CZR_NuboControlPageBar::Render()
{
    // The bitmaps start at a size that fits most windows and grow with a wider or taller bar (a
    // maximised window on a 4K screen), so no part of the bar is left unpainted.
    const RECT& bounds = m_back.GetBounds();
    const int w = std::max(1, ClientWidth(m_window));
    const int h = std::max(1, ClientHeight(m_window));
    const int scale = WindowDeviceScale(m_window);
    // The bitmaps only grow: a narrower bar keeps the larger ones, and DrawTabs limits itself to
    // the client width.
    if (!m_back.GetDC() || bounds.right < w || bounds.bottom < h || m_back.GetDeviceScale() != scale) {
        const int width = std::max(w, kBitmapWidth);
        const int height = std::max(h, kBitmapHeight);
        m_back.Create(width, height, 32, scale);
        m_overlay.Create(width, height, 32, scale);
    }
    // Has to precede DrawTabs, which measures the names with this font and compares it with the
    // one used for the kept pictures.
    SelectBarFont(m_back);
    DrawTabs(3, 0);
}

// Always renders the back picture, then copies the overlay if the paint source is 1 and the back
// picture otherwise. The overlay is shown as it was last drawn, because Render does not paint into
// it.
void CZR_NuboControlPageBar::RedrawNow()
{
    Render();
    if (!m_window)
        return;
    if (m_paintSource == 1) {
        m_overlay.CopyToWindow(nullptr, m_window, nullptr);
        return;
    }
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_back.CopyToWindow(&client, m_window, &client);
}

void CZR_NuboControlPageBar::SetPaintSource(int source)
{
    m_paintSource = source;
    RedrawNow();
}

// Selects the pressed tab, then either asks to delete its page (close zone) or arms a drag. Only
// pressState 1 lets OnMouseMove do anything, so a press on the close icon or the add button cannot
// start a drag.
bool CZR_NuboControlPageBar::OnLButtonDown(int x, int y, WPARAM)
{
    m_pressX = x;
    m_pressY = y;
    m_pressState = 0;
    m_targetIndex = 0;
    if (!m_workspace)
        return false;
    const int tab = TabAt(x);
    if (tab >= 0) {
        m_workspace->SelectPage(tab);
        m_sourceIndex = tab;
        if (x > m_tabEdges[static_cast<size_t>(tab)] - kCloseZone) {
            m_workspace->AskDeletePage();
        } else {
            m_pressState = 1;
            // With the mouse captured, the moves and the release still arrive when the pointer
            // leaves the bar during a drag.
            SetCapture();
        }
        return true;
    }
    const int last = m_tabEdges.empty() ? 0 : m_tabEdges.back();
    if (x < last + m_addWidth)
        m_workspace->AddPage();
    return false;
}

bool CZR_NuboControlPageBar::OnMouseMove(int x, int y, WPARAM)
{
    if (m_pressState != 1)
        return false;
    if (!m_dragMoved) {
        if (std::abs(x - m_pressX) <= kDragThreshold && std::abs(y - m_pressY) <= kDragThreshold)
            return false;
        m_dragMoved = true;
    }
    int lineX = 0;
    GetInsertPosition(x, m_targetIndex, lineX);
    HDC overlay = m_overlay.GetDC();
    if (!overlay || !m_back.GetDC())
        return true;
    const RECT& bounds = m_overlay.GetBounds();
    // Copying the whole back picture first removes the insertion line of the previous move.
    BitBlt(overlay, 0, 0, bounds.right, bounds.bottom, m_back.GetDC(), 0, 0, SRCCOPY);
    GdiDeviceRecord* previous = SetCurrentGdiSurface(m_overlay.GetRecord());
    // R2_NOT inverts the pixels under the line, so it stands out on light and dark tabs alike.
    // Mode and pen width are restored below so that later drawing on this surface is not affected.
    SetROP2(overlay, R2_NOT);
    GdiSetPenWidth(kInsertLineWidth);
    MoveToEx(overlay, lineX, 0, nullptr);
    LineTo(overlay, lineX, m_barHeight);
    SetROP2(overlay, R2_COPYPEN);
    GdiSetPenWidth(1);
    SetCurrentGdiSurface(previous);
    if (m_window)
        m_overlay.CopyToWindow(nullptr, m_window, nullptr);
    return true;
}

bool CZR_NuboControlPageBar::OnLButtonUp(int, int, WPARAM)
{
    ReleaseCapture();
    // The flag is read before it is reset, because it decides whether this release ends a drag or
    // a plain click.
    const bool moved = m_dragMoved;
    m_pressState = 0;
    m_dragMoved = false;
    if (moved && m_workspace) {
        // The target is an insert position counted with the dragged tab still in its old place,
        // from 0 up to the number of tabs.
        m_workspace->MovePage(m_sourceIndex, m_targetIndex);
        Invalidate();
    }
    return false;
}

// The first press of a double click has already gone through OnLButtonDown; this one selects the
// tab again and opens its page for editing. False, outside the tabs, lets the message go on to the
// default handling.
bool CZR_NuboControlPageBar::OnLButtonDblClk(int x, int y, WPARAM)
{
    RECT client{};
    if (m_window)
        ::GetClientRect(m_window, &client);
    if (x < client.left || x > client.right || y < client.top || y > client.bottom || !m_workspace)
        return false;
    const int tab = TabAt(x);
    if (tab < 0)
        return false;
    m_workspace->SelectPage(tab);
    m_workspace->EditPage();
    return true;
}

void CZR_NuboControlPageBar::RebuildPagesMenu()
{
    HMENU menu = m_menu ? GetSubMenu(m_menu->GetMenu(), 0) : nullptr;
    if (!menu)
        return;
    // Deleting at position 0 moves the remaining items up, so the loop ends when the submenu is
    // empty. It is refilled each time the menu is shown, which keeps the page names current.
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    AppendMenuW(menu, MF_STRING, kAddPageCommand, WideStringBuffer(kAddPageText).GetText());
    AppendMenuW(menu, MF_STRING, kDeletePageCommand, WideStringBuffer(kDeletePageText).GetText());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    if (!document)
        return;
    for (size_t i = 0; i < document->GetPageCount(); ++i)
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kPageCommandBase + static_cast<int>(i)),
                    document->GetPage(i)->GetName().GetText());
}

void CZR_NuboControlPageBar::ShowPagesMenu()
{
    RebuildPagesMenu();
    HMENU menu = m_menu ? GetSubMenu(m_menu->GetMenu(), 0) : nullptr;
    if (!menu || !m_window)
        return;
    RECT window{};
    ::GetWindowRect(m_window, &window);
    // TPM_RETURNCMD makes the call wait and return the chosen id, so the command is run right here
    // rather than through a WM_COMMAND message.
    const int command = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD, window.right - 20, window.bottom, 0, m_window, nullptr));
    RunPagesMenuCommand(static_cast<unsigned long>(command));
}

// The two fixed commands are tested first; other ids are turned back into a page index, for
// example 6502 - 6500 = 2.
void CZR_NuboControlPageBar::RunPagesMenuCommand(unsigned long command)
{
    if (!m_workspace)
        return;
    if (command == kAddPageCommand)
        m_workspace->AddPage();
    else if (command == kDeletePageCommand)
        m_workspace->AskDeletePage();
    else
        m_workspace->SelectPage(static_cast<int>(static_cast<long>(command) - kPageCommandBase));
}

LRESULT CZR_NuboControlPageBar::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bar = dynamic_cast<CZR_NuboControlPageBar*>(CZR_Control::FromWindow(hwnd));
    // Messages that arrive while the window is not yet, or no longer, tied to a bar object get the
    // default handling.
    if (!bar || bar->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // These macros keep the sign, which matters during a captured drag: left of the bar x is
    // negative, not a large positive number.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint mark the area as painted; without them Windows would keep
        // sending WM_PAINT.
        BeginPaint(hwnd, &paint);
        bar->RedrawNow();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased. The paint covers the client area with a finished
        // picture, so erasing first would only cause flicker.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        bar->OnMouseMove(x, y, wParam);
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        bar->OnLButtonDown(x, y, wParam);
        break;
    case WM_LBUTTONUP:
        bar->OnLButtonUp(x, y, wParam);
        break;
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        if (bar->OnLButtonDblClk(x, y, wParam))
            return 1;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
