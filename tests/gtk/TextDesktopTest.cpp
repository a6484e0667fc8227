// Typing on the desktop, in the real main window driven by xdotool: t, a click on the mat and
// typed characters (a capital among them) leave that text; the window then shows the
// canvas's own composed picture pixel for pixel.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "text/NuboObjectGroupText.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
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

} // namespace unity_TextDesktopTest
