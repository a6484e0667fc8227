/*
 * Lays out a scrolling grid of font samples in an off-screen surface and tracks which fonts are
 * chosen. Render does the main work: it matches the surface to the window, recomputes the
 * geometry, draws the visible cells and makes missing samples on the way; WM_PAINT only copies the
 * result. HitTest relies on the margins, gaps and column count left by the last ComputeGeometry,
 * so a change of zoom, text or filter has to be rendered before presses are mapped. Cells are
 * display positions, while samples and choices are keyed by font index, and FontAtDisplay converts
 * between them.
 */
#include "ui/controls/NuboControlFontPreview.h"

#include "document/NuboObject.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboObjectGroupText.h"
#include "ui/framework/ControlScrollBar.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace {

constexpr int kMinimumCellWidth = 150;
constexpr int kSampleInset = 4;
constexpr int kNameFontSize = 10;
constexpr uint32_t kSampleDrawFlags = 7;
constexpr COLORREF kGridBackground = 0xDDDDDD; // RGB(221, 221, 221)
constexpr COLORREF kCellPlain = 0xBBBBBB; // RGB(187, 187, 187)
// COLORREF holds red in its low byte and blue in its third, so this is RGB(0, 0, 255).
constexpr COLORREF kCellChosen = 0xFF0000; // blue
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

ControlWindowClass g_fontPreviewClass{u"WNDCLASS_CONTROLNUBOFONTPREVIEW", nullptr, 0, false};

} // namespace

CZR_NuboControlFontPreview::CZR_NuboControlFontPreview(FontPreviewHost* host) : m_host(host)
{
    // Filled in here because Procedure is a private member, which the initializer at namespace
    // scope cannot name.
    g_fontPreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_fontPreviewClass);
}

CZR_NuboControlFontPreview::~CZR_NuboControlFontPreview()
{
    UnbindObject();
}

bool CZR_NuboControlFontPreview::OnAttached()
{
    BindObject();
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_width = width;
    m_height = height;
    // A provisional count; ComputeGeometry replaces it as soon as Render has a surface to draw on.
    m_columns = std::max(1, width / 40);
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
    m_samples.clear();
    m_samples.resize(size_t(m_host ? std::max(0, m_host->GetFontCount()) : 0));
    // Must stay the same length as m_samples, since Render and MakeSamples index both with the
    // same font index.
    m_tried.assign(m_samples.size(), 0);
    Render(false);
    if (m_view)
        m_view->UpdateScrollBars(0, 0);
    return true;
}

int CZR_NuboControlFontPreview::GetCellWidth() const
{
    // The box is the text's size at zoom 1, so a 144 pixel width at zoom 1.25 gives a cell 180
    // wide.
    return static_cast<int>(std::trunc((m_sampleBox.right - m_sampleBox.left) * m_zoom));
}

int CZR_NuboControlFontPreview::GetCellHeight() const
{
    return static_cast<int>(std::trunc((m_sampleBox.bottom - m_sampleBox.top) * m_zoom));
}

size_t CZR_NuboControlFontPreview::CountSamples() const
{
    return size_t(std::count_if(m_samples.begin(), m_samples.end(), [](const auto& sample) { return sample != nullptr; }));
}

bool CZR_NuboControlFontPreview::HasSample(int index) const
{
    return index >= 0 && size_t(index) < m_samples.size() && m_samples[size_t(index)] != nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboControlFontPreview::MakeSample(int index)
{
    if (!m_text)
        return nullptr;
    std::unique_ptr<CZR_NuboObject> sample = m_text->Clone(kCloneGeometry, kCopyStroke | kCopyFill | kCopyStyle);
    if (!sample)
        return nullptr;
    // A clone of another type skips the font change and is only recoloured.
    if (auto* text = dynamic_cast<CZR_NuboObjectGroupText*>(sample.get())) {
        // A font that cannot be had or set gives its cell the name alone.
        const CZR_NuboFont* font = m_host ? m_host->GetFont(index) : nullptr;
        if (!font || !text->SetFont(*font, nullptr, true))
            return nullptr;
    }
    sample->SetFillColor(kBlack);
    sample->SetStrokeColor(kBlack);
    return sample;
}

// Tries up to kBatch fonts starting at first and skips those already tried. With 100 fonts,
// starting at 80 covers 80 to 99.
void CZR_NuboControlFontPreview::MakeSamples(int first)
{
    const int count = static_cast<int>(m_samples.size());
    const int last = std::min(count, first + kBatch);
    for (int i = std::max(0, first); i < last; ++i)
        if (!m_tried[size_t(i)]) {
            // Marked before the attempt and left marked when it yields null, so a font that fails
            // is not cloned again on every repaint.
            m_tried[size_t(i)] = 1;
            m_samples[size_t(i)] = MakeSample(i);
        }
}

void CZR_NuboControlFontPreview::SetText(const CZR_NuboObject* text)
{
    m_samples.clear();
    m_chosen.clear();
    // The pointer is kept, not a copy: later batches clone from it while scrolling, so the object
    // must outlive its use here or be replaced by another SetText call.
    m_text = text;
    m_chosenOnly = false;
    const int count = m_host ? std::max(0, m_host->GetFontCount()) : 0;
    m_samples.resize(size_t(count));
    m_tried.assign(size_t(count), 0);
    if (text) {
        double width = 0.0;
        double height = 0.0;
        text->GetSize(width, height);
        auto pixels = [](double inches) {
            // 1.5 inches become 144 pixels. Sizes below one pixel are raised to 1, and a value
            // that is not finite also gives 1, as casting it to int would be undefined.
            const double value = std::trunc(inches * 96.0);
            return std::isfinite(value) ? static_cast<int>(std::clamp(value, 1.0, 100000.0)) : 1;
        };
        m_sampleBox = RECT{0, 0, pixels(width), pixels(height)};
        MakeSamples(0);
    } else {
        m_sampleBox = RECT{0, 0, 100, 100};
    }
    Render(false);
    if (m_view)
        m_view->UpdateScrollBars(0, 0);
}

int CZR_NuboControlFontPreview::DisplayCount() const
{
    return m_chosenOnly ? static_cast<int>(m_chosen.size()) : static_cast<int>(m_samples.size());
}

int CZR_NuboControlFontPreview::FontAtDisplay(int cell) const
{
    if (cell < 0 || cell >= DisplayCount())
        return -1;
    // With fonts 2, 5 and 7 chosen and only those shown, cell 1 stands for font 5; otherwise cell
    // and font index are the same.
    return m_chosenOnly ? m_chosen[size_t(cell)] : cell;
}

int CZR_NuboControlFontPreview::ScrollY()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    return std::max(0, y);
}

void CZR_NuboControlFontPreview::ComputeGeometry()
{
    m_leftMargin = 10;
    m_topMargin = 10;
    m_columnGap = 16;
    m_rowGap = 30;
    const int g = GetCellWidth();
    const int f = GetCellHeight();
    // Narrow cells get wider gaps, so columns never sit closer than 166 pixels. A cell 100 wide
    // gets a gap of 66 and a left margin of 60, and a 400 pixel window then holds (400 - 60) / 166
    // = 2 columns.
    if (g < kMinimumCellWidth) {
        m_columnGap += kMinimumCellWidth - g;
        m_leftMargin += kMinimumCellWidth - g;
    }
    m_columns = std::max(1, (m_width - m_leftMargin) / std::max(1, g + m_columnGap));
    // Rounds up, so five cells in two columns take (5 + 1) / 2 = 3 rows.
    const int rows = (DisplayCount() + m_columns - 1) / m_columns;
    m_contentHeight = rows * (f + m_rowGap) + m_topMargin;
}

void CZR_NuboControlFontPreview::Render(bool framesOnly)
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    // The surface is rebuilt only when the size changed or none exists; an empty window keeps the
    // old one.
    if (width > 0 && height > 0 && (width != m_width || height != m_height || !m_surface.GetCairo())) {
        m_width = width;
        m_height = height;
        m_surface.SetDeviceScale(WindowDeviceScale(m_window));
        (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
    }
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    if (!framesOnly)
        m_surface.FillBackground(kGridBackground);
    ComputeGeometry();
    const int g = GetCellWidth();
    const int f = GetCellHeight();
    const int pitchY = std::max(1, f + m_rowGap);
    const int display = DisplayCount();
    // The extra rows cover those cut off at the top and bottom edges; the loops below stop at the
    // last cell anyway.
    const int rowsToDraw = (m_height - m_topMargin) / pitchY + (display % m_columns != 0 ? 1 : 0) + 2;

    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kNameFontSize);
    m_surface.SetFont(font);

    const int scroll = ScrollY();
    // With cells 100 high the row pitch is 130. A scroll of 300 starts at row 2 with a shift of
    // 40, so that row is drawn at y = 10 - 40 = -30.
    const int firstRow = scroll / pitchY;
    int cell = m_columns * firstRow;
    // The scroll position can still belong to a longer grid, for instance when SetChosenOnly
    // renders before it resets the bars; drawing then starts at the first cell.
    if (cell >= display)
        cell = 0;
    const int shift = scroll % pitchY;
    for (int r = 0; r < rowsToDraw && cell < display; ++r)
        for (int c = 0; c < m_columns && cell < display; ++c, ++cell) {
            const int x = m_leftMargin + c * (g + m_columnGap);
            const int y = m_topMargin + r * pitchY - shift;
            const int index = FontAtDisplay(cell);
            const RECT box{x, y, x + g, y + f};
            if (!framesOnly)
                m_surface.FillRect(box, kWhite);
            // The binary search needs m_chosen sorted, which OnPress maintains.
            const bool chosen = m_chosenOnly || std::binary_search(m_chosen.begin(), m_chosen.end(), index);
            cairo_save(cr);
            m_surface.SetSourceColor(chosen ? kCellChosen : kCellPlain);
            cairo_set_line_width(cr, 1.0);
            cairo_rectangle(cr, x + 0.5, y + 0.5, std::max(0, g - 1), std::max(0, f - 1));
            cairo_stroke(cr);
            cairo_restore(cr);
            if (framesOnly)
                continue;
            // Samples are made on demand, for this font and the ones after it, so the following
            // cells usually find theirs ready.
            if (!HasSample(index) && m_text && !m_tried[size_t(index)])
                MakeSamples(index);
            if (HasSample(index)) {
                cairo_save(cr);
                // Clipping keeps a sample from painting over the name or the neighbouring cells.
                cairo_rectangle(cr, x, y, g, f);
                cairo_clip(cr);
                m_samples[size_t(index)]->DrawFitted(
                    m_surface, RECT{x + kSampleInset, y + kSampleInset, x + g - kSampleInset, y + f - kSampleInset},
                    kSampleDrawFlags, 0, 0);
                cairo_restore(cr);
            }
            const std::u16string name = m_host ? m_host->GetFontName(index) : std::u16string();
            m_surface.SetSourceColor(kBlack);
            // The name takes 14 pixels of the 30 pixel row gap, directly under the cell.
            m_surface.DrawText(name.c_str(), RECT{x, y + f, x + g, y + f + kNameHeight}, 1);
        }
}

void CZR_NuboControlFontPreview::PaintNow()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    const RECT rect{0, 0, m_width, m_height};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlFontPreview::Resize()
{
    GetSize(m_width, m_height);
    m_columns = std::max(1, m_width / 40);
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(m_width, m_height, kSurfaceWindow);
    Render(false);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlFontPreview::Refresh()
{
    Render(false);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

int CZR_NuboControlFontPreview::HitTest(int x, int y)
{
    const int scroll = ScrollY();
    const int g = GetCellWidth();
    const int f = GetCellHeight();
    const int pitch = g + m_columnGap;
    const int dx = x - m_leftMargin;
    const int dy = scroll + y - m_topMargin;
    if (dx < 0 || dy < 0 || pitch <= 0)
        return -1;
    // Rejects the gap to the right of a cell. With cells 150 wide and a gap of 16, dx = 155 gives
    // 166 - 16 = 150, which is less than 155, so nothing is hit.
    if (pitch * (dx / pitch + 1) - m_columnGap < dx)
        return -1;
    const int column = dx / pitch;
    if (column >= m_columns)
        return -1;
    // Divides by the full row pitch, so a press on the name or in the gap below it counts for the
    // cell above.
    const int row = dy / std::max(1, f + m_rowGap);
    // Computed in 64 bits, so a large row number cannot overflow before the range test.
    const long long position = column + static_cast<long long>(row) * m_columns;
    if (position >= DisplayCount())
        return -1;
    return FontAtDisplay(static_cast<int>(position));
}

void CZR_NuboControlFontPreview::OnPress(int x, int y)
{
    const int index = HitTest(x, y);
    if (index < 0)
        return;
    // Inserting at the lower bound keeps the list sorted and free of duplicates: with 2 and 7
    // chosen, pressing 5 gives 2, 5, 7, and pressing 7 then leaves 2, 5.
    auto it = std::lower_bound(m_chosen.begin(), m_chosen.end(), index);
    if (it != m_chosen.end() && *it == index)
        m_chosen.erase(it);
    else
        m_chosen.insert(it, index);
    // Usually only outline colours change, so frames are enough. When just the chosen fonts are
    // shown, the press removes a cell and the rest move up, which needs a full redraw.
    Render(!m_chosenOnly);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
    if (m_host)
        m_host->EnableChangeFont(m_chosen.size() == 1);
}

bool CZR_NuboControlFontPreview::SetZoom(double zoom)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(zoom > 0.0) || zoom == m_zoom)
        return false;
    m_zoom = zoom;
    // Existing samples are kept, since DrawFitted fits them to the new cell size. Rendering first
    // also updates the content height that GetContentSize reports.
    Refresh();
    if (m_view)
        m_view->UpdateScrollBars(0, 0);
    return true;
}

void CZR_NuboControlFontPreview::SetChosenOnly(bool only)
{
    m_chosenOnly = only;
    Refresh();
    if (m_view)
        m_view->UpdateScrollBars(0, 0);
}

void CZR_NuboControlFontPreview::ClearChosen()
{
    // Nothing is redrawn here, so the old outlines stay visible until the next Render.
    m_chosen.clear();
    if (m_host)
        m_host->EnableChangeFont(false);
}

void CZR_NuboControlFontPreview::GetContentSize(int& width, int& height)
{
    width = m_width;
    height = m_contentHeight;
}

void CZR_NuboControlFontPreview::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->UpdateScrollBars(x, y);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlFontPreview::OnScrolled(bool redraw)
{
    // Render reads the new position through ScrollY, and cells coming into view get their samples
    // here.
    Render(false);
    if (redraw && m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

LRESULT CZR_NuboControlFontPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* grid = dynamic_cast<CZR_NuboControlFontPreview*>(CZR_Control::FromWindow(hwnd));
    if (!grid || grid->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        // BeginPaint and EndPaint validate the window so that WM_PAINT stops arriving, while
        // PaintNow draws through a device context of its own.
        grid->PaintNow();
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // The casts to 16 bits restore the sign: a low word of 0xFFFB is -5, not 65531.
        grid->OnPress(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
