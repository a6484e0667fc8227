// Handles, classes, the window tree, per-window data, geometry and subclassing.

#include "WindowTestSupport.h"

namespace unity_WindowTreeTest {

using namespace wintest;

namespace {

class WindowTree : public WindowTest {};

TEST_F(WindowTree, DestroyedHandlesStayInvalidWhenTheirSlotIsReused)
{
    HWND first = TopLevel(u"first", 0, 0, 50, 50);
    ASSERT_TRUE(IsWindow(first));
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_FALSE(IsWindow(first));
    HWND second = TopLevel(u"second", 0, 0, 50, 50);
    ASSERT_TRUE(IsWindow(second));
    // The two handles must differ even if the second window takes over the first one's storage;
    // otherwise an old handle would silently address the new window.
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    // Nothing reaches a dead handle, and calls on it fail instead of touching the new window.
    EXPECT_EQ(SendMessageW(first, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")), 0);
    EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
    // The title is the witness that the WM_SETTEXT sent to the dead handle did not land on the new
    // window.
    EXPECT_EQ(GetWindowTextString(second), u"second");
    EXPECT_FALSE(DestroyWindow(first));
    // Special and forged values are not windows.
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(HWND_MESSAGE));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t{0x123456789})));
}

// Three nested levels are needed to tell the two directions apart. A parent hears WM_DESTROY while
// its descendants still exist, and gets WM_NCDESTROY only after they have had theirs.
TEST_F(WindowTree, DestructionSendsDestroyTopDownAndNcDestroyBottomUp)
{
    HWND parent = TopLevel(u"p", 0, 0, 200, 200);
    HWND child = Child(parent, u"TESTWND", 1, 0, 0, 50, 50);
    HWND grandchild = Child(child, u"TESTWND", 2, 0, 0, 10, 10);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    // Other messages sent during the teardown are skipped, so only the relative order of these two
    // kinds is fixed.
    for (const Logged& l : Log())
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY)
            order.emplace_back(l.hwnd, l.message);
    std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY},     {child, WM_DESTROY},
                                                   {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                   {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTree, ClassesAreFoundByNameWithoutRegardToCase)
{
    WNDCLASSEXW again;
    again.lpfnWndProc = DefWindowProcW;
    again.lpszClassName = u"testwnd";
    EXPECT_EQ(RegisterClassExW(&again), 0) << "a second class of the same name";
    HWND w = CreateWindowExW(0, u"TestWnd", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(w));
    // The class reports its name as it was registered, not as the caller spelled it: TestWnd goes
    // in, TESTWND comes out.
    EXPECT_EQ(GetClassNameString(w), u"TESTWND");
    EXPECT_EQ(CreateWindowExW(0, u"NO SUCH CLASS", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(UnregisterClassW(u"TESTWND", nullptr)) << "a class with windows stays";
}

TEST_F(WindowTree, PerWindowDataAndCreationFailure)
{
    WNDCLASSEXW wc;
    wc.cbWndExtra = 16;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Creation fails only for the parameter value 1, so one class serves both the successful
        // and the failing case.
        if (m == WM_CREATE && reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams == reinterpret_cast<void*>(1))
            return -1;
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"EXTRA";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND w = CreateWindowExW(0, u"EXTRA", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(w));
    // Zero is the previous content of the fresh extra bytes here, not a failure, which is why the
    // value is read back next.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, 42), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 42);
    // A value takes eight bytes, so offset 8 is the last that fits into 16 extra bytes; one at
    // offset 9 would end at byte 17.
    EXPECT_EQ(SetWindowLongPtrW(w, 9, 1), 0) << "beyond the extra bytes";
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    EXPECT_TRUE(SetPropW(w, u"key", reinterpret_cast<HANDLE>(uintptr_t{5})));
    EXPECT_EQ(RemovePropW(w, u"key"), reinterpret_cast<HANDLE>(uintptr_t{5}));
    // WM_CREATE answering -1 fails the creation and leaves no window behind.
    EXPECT_EQ(CreateWindowExW(0, u"EXTRA", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              reinterpret_cast<void*>(1)),
              nullptr);
}

TEST_F(WindowTree, ParentsChildrenOwnersAndParking)
{
    HWND top = TopLevel(u"top", 100, 50, 300, 200, WS_POPUP | WS_VISIBLE);
    HWND a = Child(top, u"TESTWND", 10, 5, 5, 50, 50);
    HWND b = Child(top, u"TESTWND", 11, 60, 5, 50, 50);
    HWND inner = Child(a, u"TESTWND", 12, 1, 1, 5, 5);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a) << "first created child is first in z-order";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_EQ(GetDlgCtrlID(b), 11);
    // A window cannot become its own ancestor.
    EXPECT_EQ(SetParent(a, inner), nullptr);
    // The refused call must leave the tree as it was, with the old parent still in place.
    EXPECT_EQ(GetParent(a), top);
    // Parked under the message-only parent: alive, invisible, out of the tree; then back.
    EXPECT_EQ(SetParent(a, HWND_MESSAGE), top);
    EXPECT_TRUE(IsWindow(a));
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_FALSE(IsChild(top, a));
    // Null is not a refusal this time: the window was parked, so there is no ordinary previous
    // parent to return. The next two checks prove that the move happened, since inner is reached
    // from b only through a, and is visible only if a and b are too.
    EXPECT_EQ(SetParent(a, b), nullptr);
    EXPECT_TRUE(IsChild(b, inner));
    EXPECT_TRUE(IsWindowVisible(inner));
    // An owned popup goes when its owner goes.
    HWND owned = CreateWindowExW(0, u"TESTWND", u"owned", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTree, CoordinatesMapBetweenClientAndScreen)
{
    HWND top = TopLevel(u"top", 100, 50, 300, 200, WS_POPUP | WS_VISIBLE);
    HWND child = CreateWindowExW(WS_EX_CLIENTEDGE, u"TESTWND", u"", WS_CHILD | WS_VISIBLE, 20, 30, 100, 80, top,
                                 nullptr, nullptr, nullptr);
    RECT wr, cr;
    GetWindowRect(child, &wr);
    GetClientRect(child, &cr);
    // The popup has no frame, so its client area starts at 100,50. The child at 20,30 therefore
    // begins at 120,80 on the screen.
    EXPECT_EQ(wr.left, 120);
    EXPECT_EQ(wr.top, 80);
    EXPECT_EQ(cr.right, 96) << "two-pixel client edge on each side";
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // The client origin lies inside the two-pixel edge: 120 + 2 = 122 and 80 + 2 = 82.
    EXPECT_EQ(p.x, 122);
    EXPECT_EQ(p.y, 82);
    ScreenToClient(top, &p);
    // Back in the popup's client coordinates: 122 - 100 = 22.
    EXPECT_EQ(p.x, 22);
    POINT pts[1] = {{10, 10}};
    MapWindowPoints(child, top, pts, 1);
    // The same offset of 22 applies to the mapped point: 10 + 22 = 32.
    EXPECT_EQ(pts[0].x, 32);
    // The child covers 120 to 220 across and 80 to 160 down, so 125,85 hits it while 105,55 falls
    // on the popup alone.
    EXPECT_EQ(WindowFromPoint(POINT{125, 85}), child);
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
    // This call takes client coordinates of the parent, so the child is found from 20,30 onwards.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{25, 35}), child);
    // Moving the window sends WM_MOVE and WM_SIZE with the client size.
    Log().clear();
    MoveWindow(child, 0, 0, 60, 40, TRUE);
    auto sizes = Messages(child, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // The low word holds the client width and the high word the height, each less four pixels of
    // edge: 60 - 4 = 56 and 40 - 4 = 36.
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(sizes[0].lParam)), 56);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(sizes[0].lParam)), 36);
}

// The reference data is the address of an int counter, which must outlive the subclass. The id
// tells the two installations of this one procedure apart.
LRESULT CountingSubclass(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR ref)
{
    if (m == WM_USER)
        ++*reinterpret_cast<int*>(ref);
    if (m == WM_USER && id == 2) {
        // The second subclass removes the first while a message is on its way down the chain.
        RemoveWindowSubclass(h, CountingSubclass, 1);
    }
    // Passing the message on is what lets the next procedure in the chain see it; without this
    // call the original procedure would get nothing.
    return DefSubclassProc(h, m, w, l);
}

TEST_F(WindowTree, RemovedSubclassesGetNoFurtherMessages)
{
    HWND w = TopLevel(u"w", 0, 0, 10, 10, WS_POPUP);
    // Taken before any subclass is installed, to compare with once the last one is gone.
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
    int first = 0, second = 0;
    ASSERT_TRUE(SetWindowSubclass(w, CountingSubclass, 1, reinterpret_cast<DWORD_PTR>(&first)));
    // The newest subclass runs first, so id 2 sees the message before id 1 and can remove it in
    // time.
    ASSERT_TRUE(SetWindowSubclass(w, CountingSubclass, 2, reinterpret_cast<DWORD_PTR>(&second)));
    Log().clear();
    SendMessageW(w, WM_USER, 0, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0) << "removed while the message was in the newer subclass";
    EXPECT_EQ(Messages(w, WM_USER).size(), 1u) << "the original procedure still gets it";
    RemoveWindowSubclass(w, CountingSubclass, 2);
    // Id 1 was removed during the send, so taking away id 2 empties the chain and the window must
    // have its own procedure back.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)), original);
    SendMessageW(w, WM_USER, 0, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

TEST_F(WindowTree, ShowAndEnableSendTheirMessagesOnlyOnChange)
{
    // The style lacks WS_VISIBLE, so the window starts hidden and the first ShowWindow is a real
    // change.
    HWND w = TopLevel(u"w", 0, 0, 10, 10, WS_OVERLAPPEDWINDOW);
    Log().clear();
    // The result is the earlier visibility, not success: false on the first call, true on the
    // second, which changes nothing and sends no message.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(Messages(w, WM_SHOWWINDOW).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), w);
    // Here the result tells whether the window was disabled before, so it is false first and true
    // on the repeat.
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_TRUE(EnableWindow(w, FALSE));
    // Counted before the window is enabled again below, which is another change.
    EXPECT_EQ(Messages(w, WM_ENABLE).size(), 1u);
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    // The test has no other window that could become active once this one is hidden.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

} // namespace

} // namespace unity_WindowTreeTest
