// Typing on the desktop, in the real main window driven by xdotool: t, a click on the mat and
// typed characters (a capital among them) leave that text; the window then shows the
// canvas's own composed picture pixel for pixel. Text typed on a selected line
// for the path text tool stands on the line as the screen shows it.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "canvas/NuboToolUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <memory>
#include <string>

namespace unity_TextDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

constexpr int kWaitMs = 20000;

int WinOf(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

std::u16string TextOfPage(CZR_NuboPage& page)
{
    for (const auto& layer : page.GetRoot()->GetChildren())
        if (const CZR_NuboObjectGroupText* text = AsText(layer.get())) {
            WideStringBuffer out;
            text->GetText(out, 0, false);
            return out.GetText() ? std::u16string(out.GetText()) : std::u16string();
        }
    return u"<none>";
}

TEST(TextDesktop, TKeyClickAndTypingLeaveTheText)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        CZR_NuboPage* page = w.GetDocument() ? w.GetDocument()->GetCurrentPage() : nullptr;
        ASSERT_TRUE(page);
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto moveTo = [&](double x, double y) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(origin.x + WinOf(x)),
                                std::to_string(origin.y + WinOf(y))},
                               kWaitMs),
                      0);
            PumpFor(120);
        };
        auto click = [&](double x, double y) {
            moveTo(x, y);
            ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
            PumpFor(700);
        };

        click(6, 5);
        SetFocus(canvas->GetWindow());
        PumpFor(200);
        ASSERT_EQ(RunChild({"xdotool", "key", "t"}, kWaitMs), 0);
        ASSERT_TRUE(PumpUntil([&] { return canvas->GetCurrentToolNumber() == kToolText; }, kWaitMs));
        click(2, 3);
        EXPECT_TRUE(canvas->IsCaretOn());
        ASSERT_EQ(RunChild({"xdotool", "type", "--delay", "60", "abc D"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return TextOfPage(*page) == u"abc D"; }, kWaitMs)) << "text typed";
        EXPECT_EQ(u"abc D", TextOfPage(*page));
        EXPECT_EQ(kToolText, canvas->GetCurrentToolNumber());

        // Escape ends the typing (the caret goes); the window shows the composed picture.
        ASSERT_EQ(RunChild({"xdotool", "key", "Escape"}, kWaitMs), 0);
        ASSERT_TRUE(PumpUntil([&] { return canvas->GetCurrentToolNumber() == kToolArrow; }, kWaitMs));
        moveTo(7, 5);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        EXPECT_EQ(u"abc D", TextOfPage(*page));
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

// Dark enough to be ink: the letters and the black line, not the mat's grid or the white.
bool IsInk(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 3 * 100;
}

TEST(TextDesktop, TextTypedOnALineStandsOnTheLine)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        CZR_NuboPage* page = w.GetDocument() ? w.GetDocument()->GetCurrentPage() : nullptr;
        ASSERT_TRUE(page);
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);

        // A black line two units thick across the mat at 3.25 in, between the grid lines.
        constexpr double kLineY = 3.25;
        auto line = std::make_unique<CZR_NuboObjectShape>();
        auto sub = std::make_unique<CZR_NuboSubPath>();
        sub->MoveTo(1.5 * 96, kLineY * 96);
        sub->LineTo(7.0 * 96, kLineY * 96);
        sub->RecomputeBounds();
        line->OwnPathList().AddSubPath(sub.release());
        line->OwnPathList().UpdateBounds();
        line->SetStrokeColor(0);
        line->SetStrokeWidth(2.0);
        std::unique_ptr<CZR_NuboObject> object = std::move(line);
        ASSERT_TRUE(page->AddObject(object, 0, nullptr));
        canvas->Redraw(1);

        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto moveTo = [&](double x, double y) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(origin.x + WinOf(x)),
                                std::to_string(origin.y + WinOf(y))},
                               kWaitMs),
                      0);
            PumpFor(120);
        };

        // Letters of a font file: its outline hangs from its descent, and its ascender and
        // descender do not add up to one em.
        const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!fs::exists(dejaVu))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_TRUE(CurrentGlyphAttr().font.CreateFromFile(PathOf(dejaVu)));
        // The line selected, letters typed for the path text tool make a text on it.
        CZR_NuboObject* guide = page->GetRoot()->GetChildren().back().get();
        page->GetSelection().Select(guide, false, false);
        ASSERT_TRUE(w.AddGlyph(u'H', kToolTextPath));
        ASSERT_TRUE(w.AddGlyph(u'H', kToolTextPath));
        CZR_NuboObject* typed = page->GetSelectedText();
        ASSERT_TRUE(typed && typed->GetChildren().size() == 2) << "text typed on the line";
        const PathBox stemBox = typed->GetChild(0)->GetCurveBox();
        page->GetSelection().DeselectAll();
        moveTo(8, 6);
        canvas->Redraw(1);
        PumpFor(800);

        ScreenImage shot;
        ASSERT_TRUE(CaptureScreen(shot));

        auto ink = [&](int x, int y) {
            const int sx = origin.x + x, sy = origin.y + y;
            return sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height && IsInk(shot.At(sx, sy));
        };
        // The line's rows, where no letter stands: just past the text, well inside the canvas.
        const double pastText = typed->GetCurveBox().maxX / 96.0 + 0.3;
        ASSERT_LT(WinOf(pastText), canvas->GetClientWidth());
        const int lineColumn = WinOf(pastText);
        int lineTop = -1, lineBottom = -1;
        for (int y = WinOf(kLineY) - 20; y <= WinOf(kLineY) + 20; ++y)
            if (ink(lineColumn, y)) {
                if (lineTop < 0)
                    lineTop = y;
                lineBottom = y;
            }
        ASSERT_GE(lineTop, 0) << "the line shows";
        // Down the first H's left stem: the first ink from above, and how far it runs unbroken.
        const int stemColumn = WinOf((stemBox.minX + 0.08 * (stemBox.maxX - stemBox.minX)) / 96.0);
        int stemTop = -1;
        for (int y = lineTop - 200; y < lineTop && stemTop < 0; ++y)
            if (ink(stemColumn, y))
                stemTop = y;
        ASSERT_GE(stemTop, 0) << "the letter shows above the line";
        int stemBottom = stemTop;
        while (stemBottom + 1 <= lineBottom + 5 && ink(stemColumn, stemBottom + 1))
            ++stemBottom;
        // The ink of the letter meets the line: no white between them, and it stops at the line.
        EXPECT_GE(stemBottom, lineTop - 1) << "baseline " << stemBottom << ", line " << lineTop << ".." << lineBottom;
        EXPECT_LE(stemBottom, lineBottom + 1) << "baseline " << stemBottom << ", line " << lineTop << ".." << lineBottom;
        EXPECT_GT(lineTop - stemTop, 40) << "an upright capital of about an inch";
        CurrentGlyphAttr().SetDefaults();
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

} // namespace unity_TextDesktopTest
