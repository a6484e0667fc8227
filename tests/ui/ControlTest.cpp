// CZR_Control: windows attached or created and who destroys them, geometry, parent notifications,
// replaced window procedures, and the window classes of drawn controls.

#include "UiTestSupport.h"

#include "ui/framework/Control.h"
#include "ui/framework/Dialog.h"

#include <string>
#include <vector>

namespace unity_ControlTest {

using namespace uitest;

namespace {

// A control that makes its own window, as the wrapped standard controls do.
class StaticControl : public CZR_Control {
public:
    using CZR_Control::Create;
    // Takes the class and style from the two fields below, so a test can change either between
    // construction and Create. The using-declaration above keeps the base's other Create overloads
    // visible, which this override would otherwise hide.
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override
    {
        return CreateControlWindow(parent, id, rect, className, text, style);
    }
    DWORD style = 0;
    const char16_t* className = u"STATIC";
};

// Lives outside the control because the count is still read after the control has been destroyed.
// A test sets it to 0 before it relies on it.
int g_subclassedMessages = 0;

// A control that replaces its window's procedure and counts what reaches it.
class SubclassingControl : public CZR_Control {
public:
    // Reached through AttachToDialogItem. Its result is that of ReplaceWindowProc.
    bool OnAttached() override
    {
        // The binding comes first: Procedure finds its object through FromWindow, and a message
        // arriving between the two steps would otherwise find none.
        BindObject();
        return ReplaceWindowProc(Procedure);
    }

private:
    // Static, because Windows calls it without an object; the control is recovered from the window
    // handle. Counted messages are not swallowed: they go on to the previous procedure like the
    // rest. If no object is bound, the expectation fails and DefWindowProcW still answers the
    // message.
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CZR_Control* control = CZR_Control::FromWindow(hwnd);
        EXPECT_NE(control, nullptr) << "a message reached a control that is gone";
        if (!control)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        if (message == WM_USER + 7)
            ++g_subclassedMessages;
        return static_cast<SubclassingControl*>(control)->CallPreviousProc(hwnd, message, wParam, lParam);
    }
};

// Records what the dialog is told. The two vectors grow together, so the same index in both
// describes one notification.
class NotifiedDialog : public CZR_Dialog {
public:
    bool OnControlNotify(WPARAM code, HWND control) override
    {
        codes.push_back(code);
        controls.push_back(control);
        return true;
    }
    std::vector<WPARAM> codes;
    std::vector<HWND> controls;
};

// Gives a window class a procedure to register. The test that uses it looks at the class and makes
// no window of it.
LRESULT DrawnControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// Gives each test a shown modeless dialog made from the probe template. The dialog is a fixture
// member, so it outlives the controls that a test body declares, and their destructors run while
// its window still exists.
class ControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The bundle has to be loaded first, since the dialog is made from the template in it.
        // ASSERT stops the set-up here, so a failed load is not followed by a failure about the
        // dialog.
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
        ShowWindow(dialog.GetWindow(), SW_SHOW);
    }

    NotifiedDialog dialog;
};

// The handles are copied out of both inner scopes, because what matters is whether each window
// survives its control's destructor.
TEST_F(ControlTest, AttachedWindowsStayWithTheDialogCreatedOnesGoWithTheObject)
{
    HWND item = nullptr;
    {
        CZR_Control attached;
        // An id the dialog does not have leaves the control empty, and the same object can still
        // be attached to a real item afterwards.
        EXPECT_FALSE(attached.AttachToDialogItem(4242, dialog.GetWindowPtr(), 0));
        EXPECT_EQ(attached.GetWindow(), nullptr);
        ASSERT_TRUE(attached.AttachToDialogItem(kButtonId, dialog.GetWindowPtr(), 99));
        item = attached.GetWindow();
        EXPECT_EQ(attached.GetControlId(), kButtonId);
        EXPECT_EQ(attached.GetUserValue(), 99);
        EXPECT_EQ(attached.GetParentWindow(), dialog.GetWindow());
        EXPECT_FALSE(attached.OwnsWindow());
        // Destroy answers true for a window the control does not own, yet leaves that window
        // alone. The IsWindow check after the scope covers both this call and the destructor.
        EXPECT_TRUE(attached.Destroy());
    }
    EXPECT_TRUE(IsWindow(item));

    HWND created = nullptr;
    {
        StaticControl label;
        ASSERT_TRUE(label.Create(&dialog, 77, CZR_Rect{5, 5, 105, 25}, u"Label"));
        // Refused without harm to the first window: the handle read next still has id 77, not 78.
        EXPECT_FALSE(label.Create(&dialog, 78, CZR_Rect{5, 5, 105, 25}, u"Twice")) << "a window exists already";
        created = label.GetWindow();
        EXPECT_TRUE(label.OwnsWindow());
        EXPECT_EQ(GetParent(created), dialog.GetWindow());
        EXPECT_EQ(GetDlgCtrlID(created), 77);
        EXPECT_EQ(SendMessageW(created, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
        // Destroyed, it can be made again.
        EXPECT_TRUE(label.Destroy());
        EXPECT_FALSE(IsWindow(created));
        ASSERT_TRUE(label.Create(&dialog, 77, CZR_Rect{5, 5, 105, 25}, u"Again"));
        // Read again because the first handle is already dead. Without this the check after the
        // scope would pass whatever the destructor did.
        created = label.GetWindow();
    }
    EXPECT_FALSE(IsWindow(created));

    StaticControl missing;
    // A class name that is not registered makes window creation fail. The control keeps the error
    // code for the caller and holds no window.
    missing.className = u"NOSUCHCLASS";
    EXPECT_FALSE(missing.Create(&dialog, 79, CZR_Rect{0, 0, 10, 10}, u""));
    EXPECT_EQ(missing.GetLastError(), 1407u);
    EXPECT_EQ(missing.GetWindow(), nullptr);
}

TEST_F(ControlTest, SizesOfBorderedWindows)
{
    StaticControl framed;
    framed.style = WS_BORDER;
    ASSERT_TRUE(framed.Create(&dialog, 80, CZR_Rect{10, 10, 110, 60}, u""));
    int width = 0, height = 0;
    framed.GetSize(width, height);
    // The border is worked out from the client width instead of being assumed. The window is 100
    // wide, so a client width of 98 gives (100 - 98) / 2 = 1, and the client height must then be
    // 50 - 2 = 48.
    const int border = (100 - width) / 2;
    ASSERT_GT(border, 0);
    EXPECT_EQ(height, 50 - 2 * border);

    // SetWidth keeps the client height as the new window height: the window gets shorter by its border.
    EXPECT_TRUE(framed.SetWidth(80));
    // GetWindowRect measures the outer window, while GetSize above gave the client area. With a
    // border of 1 the height is now 48. SetSize takes outer sizes, so the next step brings it back
    // to 50.
    CZR_Rect window;
    framed.GetWindowRect(window);
    EXPECT_EQ(window.Width(), 80);
    EXPECT_EQ(window.Height(), 50 - 2 * border);
    EXPECT_TRUE(framed.SetSize(80, 50));
    framed.GetWindowRect(window);
    EXPECT_EQ(window.Height(), 50);

    framed.MoveTo(30, 40);
    EXPECT_EQ(framed.GetX(), 30);
    EXPECT_EQ(framed.GetY(), 40);
    // Moving along one axis must keep the other: y stays 40 from MoveTo.
    framed.SetX(35);
    EXPECT_EQ(framed.GetX(), 35);
    EXPECT_EQ(framed.GetY(), 40);
    CZR_Rect inParent;
    framed.GetRectInParent(inParent);
    EXPECT_EQ(inParent.left, 35);
    EXPECT_EQ(inParent.top, 40);
    EXPECT_EQ(inParent.Width(), 80);
}

TEST_F(ControlTest, PositionIsTheRestoredOneWhileMaximised)
{
    // Puts a ready handle straight into m_window, past attaching and creating, so that the control
    // can stand for a top-level window.
    class WindowControl : public CZR_Control {
    public:
        explicit WindowControl(HWND window) { m_window = window; }
    };
    HWND frame = TopLevel(u"Frame", 120, 80, 300, 200);
    WindowControl control(frame);
    ShowWindow(frame, SW_MAXIMIZE);
    // While maximised, the window's actual rectangle is that of the maximised frame. The position
    // has to come from its restored placement, which is the 120, 80 given when the frame was made.
    EXPECT_EQ(control.GetX(), 120);
    EXPECT_EQ(control.GetY(), 80);
    ShowWindow(frame, SW_RESTORE);
}

TEST_F(ControlTest, NotificationsArePostedToTheDialog)
{
    CZR_Control button;
    ASSERT_TRUE(button.AttachToDialogItem(kButtonId, dialog.GetWindowPtr(), 0));
    // False does not mean that the notification was lost: the same call delivers code 12 once the
    // queue is pumped. A caller cannot take this result as a failure.
    EXPECT_FALSE(button.NotifyParent(12));
    EXPECT_TRUE(dialog.codes.empty()) << "posted, not sent";
    PumpMessagesUntilIdle();
    EXPECT_EQ(dialog.codes, std::vector<WPARAM>{12});
    EXPECT_EQ(dialog.controls, std::vector<HWND>{button.GetWindow()});
}

TEST_F(ControlTest, AReplacedProcedureIsPutBackWhenTheControlGoes)
{
    // The window and its procedure are read before the control exists, so the later comparison is
    // with what was really there beforehand.
    HWND item = GetDlgItem(dialog.GetWindow(), kButtonId);
    const LONG_PTR original = GetWindowLongPtrW(item, GWLP_WNDPROC);
    g_subclassedMessages = 0;
    {
        SubclassingControl control;
        ASSERT_TRUE(control.AttachToDialogItem(kButtonId, dialog.GetWindowPtr(), 0));
        SendMessageW(item, WM_USER + 7, 0, 0);
        EXPECT_EQ(g_subclassedMessages, 1);
    }
    // The destructor has to undo both halves of OnAttached: the procedure and the object pointer
    // kept in the window's user data. The dialog item itself lives on and keeps receiving
    // messages.
    EXPECT_EQ(GetWindowLongPtrW(item, GWLP_WNDPROC), original);
    EXPECT_EQ(GetWindowLongPtrW(item, GWLP_USERDATA), 0);
    // Had Procedure been left in place, these messages would reach it with no object bound and
    // fail its null check. The count staying at 1 shows that it is out of the chain.
    SendMessageW(item, WM_USER + 7, 0, 0);
    SendMessageW(item, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(g_subclassedMessages, 1);
}

TEST_F(ControlTest, DrawnControlClassesRegisterOnceAndAgainWhenGone)
{
    // A class without a procedure is refused, and the record is not marked as registered.
    ControlWindowClass broken;
    broken.name = u"WNDCLASS_TESTBROKEN";
    EXPECT_FALSE(RegisterControlWindowClass(broken)) << "no procedure";
    EXPECT_FALSE(broken.registered);

    ControlWindowClass drawn;
    drawn.name = u"WNDCLASS_TESTDRAWN";
    drawn.procedure = DrawnControlProc;
    // Asks for a second class, named with _EN added. The two differ in their module: with a bundle
    // loaded, the plain name belongs to the language module and the _EN name to the program's.
    drawn.alsoEnglish = true;
    ASSERT_TRUE(RegisterControlWindowClass(drawn));
    WNDCLASSEXW info;
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"WNDCLASS_TESTDRAWN", &info));
    EXPECT_EQ(info.hInstance, LanguageResourceModule()) << "a bundle is loaded: the language module";
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"WNDCLASS_TESTDRAWN_EN", &info));
    EXPECT_EQ(info.hInstance, ProgramResourceModule());
    EXPECT_EQ(info.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    // Kept to compare handles later. Registering the same record again must reuse this brush and
    // not create another.
    HBRUSH background = drawn.background;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 2, 2};
    FillRect(dc, &all, background);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(179, 213, 151));
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_TRUE(RegisterControlWindowClass(drawn)) << "a second construction finds it there";
    EXPECT_EQ(drawn.background, background) << "the brush is made once";

    // A window system that was reset lost the class: the next construction registers it again,
    // without a bundle under the program's module.
    ResetWindowSystemForTesting();
    FreeResourceLibrary();
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"WNDCLASS_TESTDRAWN", &info));
    // The record still carries its state from the first registration. That state alone must not
    // stop the class from being registered again when the window system no longer knows it.
    EXPECT_TRUE(RegisterControlWindowClass(drawn));
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"WNDCLASS_TESTDRAWN", &info));
    EXPECT_EQ(info.hInstance, ProgramResourceModule());
}

TEST_F(ControlTest, CursorRecordsPreferTheirResourceNumber)
{
    // Despite the variable's name this is the cross cursor. The record gets one cursor as a handle
    // and a different one as a number, so the shape on show tells which of the two Apply used.
    HCURSOR hand = LoadCursorW(nullptr, IDC_CROSS);
    CursorRecord record;
    record.handle = hand;
    record.resource = 32514; // IDC_WAIT
    record.Apply();
    EXPECT_EQ(GetCursorResourceNumber(headless->CursorShape()), 32514u);
    // With the number cleared, Apply falls back to the handle, which was kept all along.
    record.ClearResource();
    record.Apply();
    EXPECT_EQ(headless->CursorShape(), hand);

    CursorHandle none;
    none.Apply(); // nothing to show: the cursor stays
    EXPECT_EQ(headless->CursorShape(), hand);
    CursorHandle arrow{LoadCursorW(nullptr, IDC_ARROW)};
    arrow.Apply();
    EXPECT_EQ(headless->CursorShape(), arrow.handle);
}

} // namespace unity_ControlTest
