// The Text > Font menu of 1,000 fonts: built (every name measured, every item appended and made
// owner-drawn) and its first 40 rows drawn headless, beside a plain Pango loop drawing the same 40
// names and samples into an image surface in the same run (goal: the menu within twice the loop).
// The loop measures the 1,000 names too: a row's sample stands after the widest name of the menu.
// Run both together (--benchmark_filter=FontMenu): the menu shows its ratio to the loop as x_pango.
// The fonts are the installed ones, repeated up to 1,000, each copy named apart ("DejaVu Sans 34")
// as a large collection's names are; the samples are drawn in the installed faces.

#include "canvas/options/NuboFontMenu.h"
#include "core/TextConversion.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kFonts = 1000;
constexpr int kRows = 40;
constexpr int kRowWidth = 400;
constexpr int kRowHeight = 20;
constexpr int kSamplePixels = 12;

const NuboFontList& Fonts()
{
    static NuboFontList fonts;
    if (fonts.empty()) {
        CZR_NuboFontManager manager;
        NuboFontList installed;
        if (!manager.EnumerateInstalledFonts(installed) || installed.empty())
            return fonts;
        manager.RemoveDuplicateFonts(installed);
        for (size_t i = 0; i < kFonts; ++i) {
            auto font = std::make_unique<CZR_NuboFont>(*installed[i % installed.size()]);
            if (i >= installed.size()) {
                const std::u16string name = std::u16string(font->GetFaceName().GetText()) + u" " +
                                            Utf8ToUtf16(std::to_string(i / installed.size()));
                font->SetFaceName(name.c_str());
            }
            fonts.push_back(std::move(font));
        }
    }
    return fonts;
}

// The Pango loop's time per run, measured first, so the menu can be set beside it.
double g_pangoSeconds = 0.0;

void BM_FontMenuPangoLoop(benchmark::State& state)
{
    const NuboFontList& fonts = Fonts();
    if (fonts.empty()) {
        state.SkipWithError("no fonts are installed");
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kRowWidth, kRowHeight * kRows);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* names = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(names, kSamplePixels * PANGO_SCALE);
    const std::string sample = Utf16ToUtf8(kFontSampleText);
    double seconds = 0.0;
    std::vector<std::string> faceNames;
    std::vector<std::string> families;
    for (const auto& font : fonts) {
        faceNames.push_back(Utf16ToUtf8(font->GetFaceName().GetText()));
        families.push_back(Utf16ToUtf8(font->GetLogFont().lfFaceName));
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pango_layout_set_font_description(layout, names);
        int widest = 0;
        for (const std::string& name : faceNames) {
            int width = 0;
            pango_layout_set_text(layout, name.c_str(), -1);
            pango_layout_get_pixel_size(layout, &width, nullptr);
            widest = std::max(widest, width);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int row = 0; row < kRows; ++row) {
            pango_layout_set_font_description(layout, names);
            pango_layout_set_text(layout, faceNames[size_t(row)].c_str(), -1);
            int width = 0;
            int height = 0;
            pango_layout_get_pixel_size(layout, &width, &height);
            cairo_move_to(cr, kNameLeft, row * kRowHeight + (kRowHeight - height) / 2);
            pango_cairo_show_layout(cr, layout);
            PangoFontDescription* font = pango_font_description_new();
            pango_font_description_set_family(font, families[size_t(row)].c_str());
            pango_font_description_set_absolute_size(font, kSamplePixels * PANGO_SCALE);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, sample.c_str(), -1);
            pango_layout_get_pixel_size(layout, &width, &height);
            cairo_move_to(cr, kNameLeft + widest + kSampleGapAfterWidest, row * kRowHeight + (kRowHeight - height) / 2);
            pango_cairo_show_layout(cr, layout);
            pango_font_description_free(font);
        }
        cairo_surface_flush(surface);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        g_pangoSeconds = seconds / double(state.iterations());
    pango_font_description_free(names);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_FontMenuPangoLoop)->Unit(benchmark::kMillisecond);

void BM_FontMenuFirstRows(benchmark::State& state)
{
    const NuboFontList& fonts = Fonts();
    if (fonts.empty()) {
        state.SkipWithError("no fonts are installed");
        return;
    }
    UseHeadlessBackend();
    WNDCLASSEXW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BENCHFONTMENUOWNER";
    RegisterClassExW(&wc);
    HWND owner = CreateWindowExW(0, u"BENCHFONTMENUOWNER", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                                 300, nullptr, nullptr, nullptr, nullptr);
    HDC screen = GetDC(owner);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kRowWidth, kRowHeight * kRows);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CZR_NuboFontMenu menu;
        HMENU handle = CreatePopupMenu();
        menu.SetMenu(handle);
        menu.Fill(fonts, owner);
        (void)menu.MakeOwnerDraw(true);
        for (int row = 0; row < kRows; ++row) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_MENU;
            item.itemID = UINT(menu.GetFirstCommand() + row);
            item.hDC = dc;
            item.rcItem = RECT{0, row * kRowHeight, kRowWidth, (row + 1) * kRowHeight};
            (void)menu.DrawFontItem(&item);
        }
        DestroyMenu(handle);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (g_pangoSeconds > 0.0 && state.iterations() > 0)
        state.counters["x_pango"] = seconds / double(state.iterations()) / g_pangoSeconds;
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(owner, screen);
    DestroyWindow(owner);
}
BENCHMARK(BM_FontMenuFirstRows)->Unit(benchmark::kMillisecond);

} // namespace
