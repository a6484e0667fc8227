// The gradient strip and its stop slider: presses that select or add stops, drags that move or
// remove them, and the strip's pixels against rsvg-convert's rendering of the same gradient.

#include "UiTestSupport.h"

#include "core/Gradient.h"
#include "core/GraphicsContext.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlFillGradient.h"
#include "ui/controls/NuboControlFillGradientSlider.h"
#include "ui/controls/NuboControlGradientPresets.h"
#include "core/WideStringBuffer.h"
#include "ui/framework/ControlScrollBar.h"

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace unity_GradientControlsTest {

using namespace uitest;

namespace {

constexpr int kGradientStripId = 1965;
constexpr int kGradientSliderId = 1760;
// The slider's track is 200 pixels long from x 4: a stop at offset f has its marker at 4 + 200 f.
constexpr int kSliderWidth = 208;
constexpr int kSliderHeight = 20;

LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

std::string Hex(COLORREF c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

} // namespace

class GradientControlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Gradient", 50, 50, 400, 200);
    }
    void Make(int stripWidth, int stripHeight)
    {
        strip = std::make_unique<CZR_NuboControlFillGradient>(&gradient);
        slider = std::make_unique<CZR_NuboControlFillGradientSlider>(strip.get());
        strip->SetSlider(slider.get());
        auto child = [&](const char16_t* cls, int id, int y, int w, int h) {
            return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, 10, y, w, h, owner,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        };
        ASSERT_TRUE(child(u"WNDCLASS_CONTROLNUBOGRADIENT", kGradientStripId, 10, stripWidth, stripHeight));
        ASSERT_TRUE(child(u"WNDCLASS_CONTROLNUBOGRADIENTSLIDER", kGradientSliderId, 60, kSliderWidth, kSliderHeight));
        ASSERT_TRUE(strip->AttachToDialogItem(kGradientStripId, &owner, 0));
        ASSERT_TRUE(slider->AttachToDialogItem(kGradientSliderId, &owner, 0));
    }
    void Stops(std::vector<CZR_NuboGradientStop> stops)
    {
        gradient.ReplaceStops(std::move(stops));
        strip->SelectStop(nullptr);
        strip->Refresh();
    }
    void Press(int x, int y = 5) { SendMessageW(slider->GetWindow(), WM_LBUTTONDOWN, 0, At(x, y)); }
    void Move(int x, int y = 5) { SendMessageW(slider->GetWindow(), WM_MOUSEMOVE, 0, At(x, y)); }
    void Release(int x, int y = 5) { SendMessageW(slider->GetWindow(), WM_LBUTTONUP, 0, At(x, y)); }

    HWND owner = nullptr;
    CZR_NuboGradient gradient;
    std::unique_ptr<CZR_NuboControlFillGradient> strip;
    std::unique_ptr<CZR_NuboControlFillGradientSlider> slider;
};

TEST_F(GradientControlsTest, FourPixelsSelectsFiveAdds)
{
    Make(208, 30);
    Stops({{0.0f, RGB(255, 0, 0), 1.0f}, {0.5f, RGB(0, 255, 0), 1.0f}, {1.0f, RGB(0, 0, 255), 1.0f}});
    Press(104 - 4);
    ASSERT_TRUE(strip->GetSelectedStop());
    EXPECT_EQ(strip->GetSelectedStop()->offset, 0.5f);
    EXPECT_TRUE(slider->IsDragging());
    Release(104 - 4);
    EXPECT_EQ(gradient.GetStopCount(), 3u);
    Press(104 - 5);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(gradient.GetStopCount(), 4u);
    ASSERT_TRUE(strip->GetSelectedStop());
    EXPECT_NEAR(strip->GetSelectedStop()->offset, 99.0f / 200.0f, 1e-6);
    // Below the markers' height nothing is hit: a stop is added.
    Press(104, kSliderHeight - 4);
    EXPECT_EQ(gradient.GetStopCount(), 5u);
}

TEST_F(GradientControlsTest, StopsAddedBeyondTheEndsTakeTheEndColours)
{
    Make(208, 30);
    Stops({{0.25f, RGB(200, 10, 10), 1.0f}, {0.75f, RGB(10, 10, 200), 1.0f}});
    Press(10);
    ASSERT_TRUE(strip->GetSelectedStop());
    EXPECT_LT(strip->GetSelectedStop()->offset, 0.25f);
    EXPECT_EQ(strip->GetSelectedStop()->color, RGB(200, 10, 10));
    Press(200);
    ASSERT_TRUE(strip->GetSelectedStop());
    EXPECT_GT(strip->GetSelectedStop()->offset, 0.75f);
    EXPECT_EQ(strip->GetSelectedStop()->color, RGB(10, 10, 200));
}

TEST_F(GradientControlsTest, DragsMoveRemoveOrKeepStops)
{
    Make(208, 30);
    Stops({{0.0f, RGB(255, 0, 0), 1.0f}, {0.5f, RGB(0, 255, 0), 1.0f}, {1.0f, RGB(0, 0, 255), 1.0f}});
    // Under 3 pixels the stop keeps its offset.
    Press(104);
    Move(106);
    Release(106);
    EXPECT_EQ(gradient.GetStop(1)->offset, 0.5f);
    // A real drag moves it, clamped at the end.
    Press(104);
    Move(154);
    EXPECT_NEAR(gradient.GetStop(1)->offset, 0.77f, 1e-6);
    Move(900);
    EXPECT_EQ(strip->GetSelectedStop()->offset, 1.0f);
    Release(900);
    // Below the slider the marker hides and the release removes the stop; the one before it is selected.
    Stops({{0.0f, RGB(255, 0, 0), 1.0f}, {0.5f, RGB(0, 255, 0), 1.0f}, {1.0f, RGB(0, 0, 255), 1.0f}});
    Press(104);
    Move(120, kSliderHeight + 10);
    EXPECT_TRUE(slider->IsOffBelow());
    Release(120, kSliderHeight + 10);
    EXPECT_EQ(gradient.GetStopCount(), 2u);
    EXPECT_EQ(strip->GetSelectedStop(), gradient.GetStop(0));
    // Moving back up before the release keeps the stop.
    Press(4);
    Move(40, kSliderHeight + 10);
    Move(40, 5);
    Release(40, 5);
    EXPECT_EQ(gradient.GetStopCount(), 2u);
    // From two stops nothing is removed and the first is selected.
    Press(204);
    Move(150, kSliderHeight + 10);
    Release(150, kSliderHeight + 10);
    EXPECT_EQ(gradient.GetStopCount(), 2u);
    EXPECT_EQ(strip->GetSelectedStop(), gradient.GetStop(0));
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(GradientControlsTest, StripMatchesRsvgConvert)
{
    constexpr int kWidth = 206;
    constexpr int kHeight = 24;
    Make(kWidth, kHeight);
    const std::vector<std::vector<CZR_NuboGradientStop>> cases = {
        {{0.0f, RGB(255, 0, 0), 1.0f}, {1.0f, RGB(0, 0, 255), 1.0f}},
        {{0.0f, RGB(0, 0, 0), 1.0f}, {0.4f, RGB(250, 200, 0), 0.5f}, {1.0f, RGB(0, 128, 255), 1.0f}},
        {{0.1f, RGB(10, 200, 30), 0.2f}, {0.3f, RGB(255, 255, 0), 1.0f}, {0.6f, RGB(90, 0, 90), 0.8f},
         {0.9f, RGB(0, 0, 0), 0.0f}},
        {{0.0f, RGB(255, 255, 255), 1.0f}, {0.2f, RGB(255, 0, 0), 0.7f}, {0.5f, RGB(0, 255, 0), 1.0f},
         {0.7f, RGB(0, 0, 255), 0.3f}, {1.0f, RGB(40, 40, 40), 1.0f}},
    };
    const int iw = kWidth - 4;
    const int ih = kHeight - 4;
    for (size_t n = 0; n < cases.size(); ++n) {
        Stops(cases[n]);
        const std::string base = (TestFolder() / ("gradient" + std::to_string(n))).string();
        {
            std::ofstream svg(base + ".svg");
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << iw << "\" height=\"" << ih << "\">"
                << "<defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"" << iw
                << "\" y2=\"0\">";
            for (const CZR_NuboGradientStop& stop : cases[n])
                svg << "<stop offset=\"" << stop.offset << "\" stop-color=\"" << Hex(stop.color)
                    << "\" stop-opacity=\"" << stop.opacity << "\"/>";
            svg << "</linearGradient></defs><rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
                << "<rect width=\"100%\" height=\"100%\" fill=\"url(#g)\"/></svg>";
        }
        const int status = RunProgram({"rsvg-convert", "-o", base + ".png", base + ".svg"});
        if (status == -1)
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        ASSERT_EQ(status, 0);
        cairo_surface_t* reference = cairo_image_surface_create_from_png((base + ".png").c_str());
        ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(reference), iw);
        ImagePixels drawn;
        ASSERT_TRUE(strip->GetSurface().ToImage(drawn));
        const unsigned char* ref = cairo_image_surface_get_data(reference);
        const int stride = cairo_image_surface_get_stride(reference);
        int worst = 0;
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                const uint32_t r = *reinterpret_cast<const uint32_t*>(ref + static_cast<size_t>(y) * stride + x * 4);
                const uint8_t* d = drawn.pixels.get() + (static_cast<size_t>(y + 2) * drawn.width + x + 2) * 4;
                worst = std::max({worst, std::abs(int(d[0]) - int((r >> 16) & 0xFF)),
                                  std::abs(int(d[1]) - int((r >> 8) & 0xFF)), std::abs(int(d[2]) - int(r & 0xFF))});
            }
        cairo_surface_destroy(reference);
        EXPECT_LE(worst, 2) << cases[n].size() << " stops";
    }
    // The frame: grey top-left outside, black inside it.
    ImagePixels drawn;
    ASSERT_TRUE(strip->GetSurface().ToImage(drawn));
    EXPECT_EQ(drawn.pixels[(0 * drawn.width + 5) * 4], 130);
    EXPECT_EQ(drawn.pixels[(1 * drawn.width + 5) * 4], 0);
}

TEST_F(GradientControlsTest, RadialShownAsRampOnlyInTheLinearStrip)
{
    Make(206, 24);
    Stops({{0.0f, RGB(255, 0, 0), 1.0f}, {1.0f, RGB(0, 0, 255), 1.0f}});
    gradient.type = kGradientRadial;
    // Showing a gradient leaves where it lies on its object alone.
    gradient.SetLinear(10, 20, 300, 40);
    strip->Refresh();
    EXPECT_EQ(gradient.display.start.x, 10);
    EXPECT_EQ(gradient.display.end.x, 300);
    EXPECT_EQ(gradient.initial.end.y, 40);
    ImagePixels radial;
    ASSERT_TRUE(strip->GetSurface().ToImage(radial));
    strip->linearOnly = true;
    strip->Refresh();
    ImagePixels linear;
    ASSERT_TRUE(strip->GetSurface().ToImage(linear));
    EXPECT_EQ(gradient.type, kGradientRadial);
    auto red = [](const ImagePixels& p, int x, int y) { return p.pixels[(static_cast<size_t>(y) * p.width + x) * 4]; };
    // The ramp is red at the left end whatever the row; the radial picture is blue in the corners.
    EXPECT_GT(red(linear, 3, 3), 240);
    EXPECT_LT(red(radial, 3, 3), red(linear, 3, 3));
}

namespace {

struct FakeGradientDialog : GradientPresetsOwner {
    void ApplyPreset(CZR_NuboGradient* preset) override { applied.push_back(preset); }
    std::vector<CZR_NuboGradient*> applied;
};

} // namespace

TEST_F(GradientControlsTest, PresetListScrolledToRowThree)
{
    constexpr int kListId = 1961;
    FakeGradientDialog dialog;
    CZR_NuboControlGradientPresets presets(&dialog);
    CZR_ControlScrollView view;
    presets.SetScrollView(&view);
    ASSERT_TRUE(CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 160, 10, 12, 64, owner,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(1962)), nullptr, nullptr));
    CZR_ControlScrollBar bar;
    ASSERT_TRUE(bar.AttachToDialogItem(1962, &owner, 0));
    view.verticalBar = &bar;
    ASSERT_TRUE(CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOGRADIENTPRESETS", u"", WS_CHILD | WS_VISIBLE, 10, 10, 150, 64,
                                owner, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kListId)), nullptr, nullptr));
    if (!FindGradientPresetList()) {
        // Without the preset list of key 0 the list is empty and white.
        ASSERT_TRUE(presets.AttachToDialogItem(kListId, &owner, 0));
        int width = -1, height = -1;
        presets.GetContentSize(width, height);
        EXPECT_EQ(height, 0);
        presets.OnPress(5);
        EXPECT_TRUE(dialog.applied.empty());
        ASSERT_TRUE(CreateGradientPresetList());
    } else {
        ASSERT_TRUE(presets.AttachToDialogItem(kListId, &owner, 0));
    }
    GradientPresetList* list = FindGradientPresetList();
    list->gradients.clear();
    for (int i = 0; i < 6; ++i) {
        auto preset = std::make_unique<CZR_NuboGradient>();
        preset->name = WideStringBuffer((u"Preset " + std::u16string(1, char16_t(u'0' + i))).c_str());
        list->gradients.push_back(std::move(preset));
    }
    EXPECT_EQ(view.verticalStep, 32);
    EXPECT_EQ(presets.GetOverflowRows(64), 4);
    EXPECT_EQ(presets.GetOverflowRows(70), 5);
    EXPECT_EQ(presets.GetOverflowRows(400), 0);

    presets.ScrollTo(0, 3);
    presets.OnPress(5);
    ASSERT_EQ(dialog.applied.size(), 1u);
    EXPECT_EQ(dialog.applied[0], list->gradients[3].get());
    EXPECT_EQ(presets.GetSelectedPreset(), list->gradients[3].get());
    ImagePixels drawn;
    ASSERT_TRUE(presets.GetSurface().ToImage(drawn));
    auto pixel = [&](int x, int y) {
        const uint8_t* p = drawn.pixels.get() + (static_cast<size_t>(y) * drawn.width + x) * 4;
        return RGB(p[0], p[1], p[2]);
    };
    EXPECT_EQ(pixel(140, 3), RGB(181, 213, 255)) << "the selected preset is the top row";
    EXPECT_EQ(pixel(140, 35), RGB(255, 255, 255));
    // Rows past the list pick nothing.
    presets.ScrollTo(0, 4);
    presets.OnPress(70);
    presets.OnPress(-3);
    EXPECT_EQ(dialog.applied.size(), 1u);
    list->gradients.clear();
}

TEST_F(GradientControlsTest, NoOneOrAThousandStops)
{
    Make(208, 30);
    for (size_t count : {0u, 1u, 1000u}) {
        std::vector<CZR_NuboGradientStop> stops;
        for (size_t i = 0; i < count; ++i)
            stops.push_back({static_cast<float>(i) / 1000.0f, RGB(i % 256, (i * 7) % 256, 50), 0.5f});
        gradient.ReplaceStops(stops);
        strip->SelectStop(nullptr);
        strip->Refresh();
        Press(100);
        Move(150, kSliderHeight + 20);
        Release(150, kSliderHeight + 20);
        EXPECT_GE(gradient.GetStopCount(), std::min<size_t>(count, 2)) << count;
        EXPECT_FALSE(slider->IsDragging());
    }
}

} // namespace unity_GradientControlsTest
