// The properties view's window procedure as a table: default handling before the view is bound,
// no background erase once it is, and vertical scroll requests handed only to the scroll bar
// object whose own window sent them.

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/framework/ControlScrollBar.h"
#include "workspace/panels/NuboPropertiesParentView.h"

#include <gtest/gtest.h>

namespace unity_PropertiesViewProcedureTest {

namespace {

class ViewProcedureTest : public uitest::UiTest {};

} // namespace

TEST_F(ViewProcedureTest, MessagesByWhetherTheViewAndTheScrollBarAreBound)
{
    HWND main = TopLevel(u"Main", 0, 0, 400, 300);
    CZR_NuboPropertiesParentView view(nullptr); // registers the class
    // A window of the class that no view is attached to yet.
    HWND unbound = CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOPROPVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(unbound, nullptr);
    ASSERT_TRUE(view.CreateIn(main, 1902, CZR_Rect{60, 0, 260, 200}));
    HWND bound = view.GetWindow();

    CZR_ControlScrollBar2 bar;
    ASSERT_TRUE(bar.CreateVertical(bound, 4000, CZR_Rect{180, 0, 196, 200}));
    bar.SetRange(10);
    int moves = 0;
    bar.positionEvent.Subscribe([&](long) { ++moves; });
    // A window whose user data holds the bar, which records its own window instead.
    HWND impostor = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 10, 10, bound, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(impostor, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bar));
    HWND plain = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 10, 10, bound, nullptr, nullptr, nullptr);

    constexpr LRESULT kDefault = -12345; // the answer is the default procedure's
    const struct {
        const char* name;
        HWND window;
        UINT message;
        WPARAM wParam;
        HWND from;
        LRESULT result;
        int position;
        int moves;
    } cases[] = {
        {"before attach, erase", unbound, WM_ERASEBKGND, 0, nullptr, kDefault, 0, 0},
        {"before attach, scroll", unbound, WM_VSCROLL, SB_LINEDOWN, bar.GetWindow(), kDefault, 0, 0},
        {"erase draws nothing", bound, WM_ERASEBKGND, 0, nullptr, 1, 0, 0},
        {"scroll without a bar", bound, WM_VSCROLL, SB_LINEDOWN, nullptr, kDefault, 0, 0},
        {"scroll from a window without an object", bound, WM_VSCROLL, SB_LINEDOWN, plain, kDefault, 0, 0},
        {"scroll from another window's object", bound, WM_VSCROLL, SB_LINEDOWN, impostor, 1, 0, 0},
        {"line down", bound, WM_VSCROLL, SB_LINEDOWN, bar.GetWindow(), 1, 1, 1},
        {"end of scroll", bound, WM_VSCROLL, SB_ENDSCROLL, bar.GetWindow(), 1, 1, 1},
        {"to the top", bound, WM_VSCROLL, SB_TOP, bar.GetWindow(), 1, 1, 1},
        {"line up", bound, WM_VSCROLL, SB_LINEUP, bar.GetWindow(), 1, 0, 2},
        {"line up at the top", bound, WM_VSCROLL, SB_LINEUP, bar.GetWindow(), 1, 0, 2},
        {"horizontal scroll", bound, WM_HSCROLL, SB_LINEDOWN, bar.GetWindow(), kDefault, 0, 2},
    };
    for (const auto& c : cases) {
        const LPARAM from = reinterpret_cast<LPARAM>(c.from);
        const LRESULT expected = c.result == kDefault ? DefWindowProcW(c.window, c.message, c.wParam, from) : c.result;
        EXPECT_EQ(CZR_NuboPropertiesParentView::WindowProc(c.window, c.message, c.wParam, from), expected) << c.name;
        EXPECT_EQ(bar.GetPosition(), c.position) << c.name;
        EXPECT_EQ(moves, c.moves) << c.name;
    }
    SetWindowLongPtrW(impostor, GWLP_USERDATA, 0);
}

} // namespace unity_PropertiesViewProcedureTest
