// Escape in a dialog: it is the dialog's Cancel; a dialog without a Cancel of its own that does not
// take the Cancel closes as its close box closes it, unless it is a main window (neither modal nor
// owned), which would otherwise ask to quit.

#include "WindowTestSupport.h"

#include "platform/window/DialogTemplate.h"

namespace unity_DialogEscapeTest {

using namespace wintest;

namespace {

struct EscapeRecord {
    int cancels = 0;
    int closes = 0;
};
EscapeRecord g_escape;

// Takes the Cancel command only when told (the user value), and destroys itself on WM_CLOSE as a
// modeless window does on Alt+F4.
INT_PTR EscapeDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    const bool takesCancel = GetWindowLongPtrW(hwnd, DWLP_USER) != 0;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++g_escape.cancels;
        return takesCancel ? TRUE : FALSE;
    }
    if (message == WM_CLOSE) {
        ++g_escape.closes;
        return FALSE; // the default: Cancel again, and a modal run ends with IDCANCEL
    }
    return FALSE;
}

DialogTemplate EscapeTemplate(bool withCancel)
{
    DialogTemplate t;
    t.pixelUnits = true;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 100;
    t.caption = u"Escape";
    DialogItemTemplate done;
    done.className = u"BUTTON";
    done.text = u"Done";
    done.id = IDOK;
    done.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    done.x = 10;
    done.y = 60;
    done.cx = 60;
    done.cy = 24;
    t.items.push_back(done);
    if (withCancel) {
        DialogItemTemplate cancel = done;
        cancel.text = u"Cancel";
        cancel.id = IDCANCEL;
        cancel.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        cancel.x = 80;
        t.items.push_back(cancel);
    }
    return t;
}

class DialogEscape : public WindowTest {};

TEST_F(DialogEscape, EscapeCancelsOrClosesAsTheCloseBoxDoes)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    struct Case {
        const char* name;
        bool modal;
        bool owned;
        bool withCancel;
        bool takesCancel;
        int closes; // WM_CLOSE the Escape caused
        bool ends; // the modal run ended, or the modeless window went
    };
    const Case cases[] = {
        {"modal, no Cancel, Cancel not taken (\"Done\" only)", true, true, false, false, 1, true},
        {"modal, Cancel button not taking it", true, true, true, false, 0, false},
        {"modal, no Cancel button but the command taken", true, true, false, true, 0, false},
        {"owned modeless, no Cancel", false, true, false, false, 1, true},
        {"owned modeless, Cancel button", false, true, true, false, 0, false},
        {"unowned modeless (a main window)", false, false, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_escape = EscapeRecord{};
        const DialogTemplate t = EscapeTemplate(c.withCancel);
        const LPARAM takes = c.takesCancel ? 1 : 0;
        if (c.modal) {
            headless->QueueIdleStep([this] {
                HWND dialog = GetActiveWindow();
                headless->PressKey(VK_ESCAPE);
                // Once the keys are handled: a run that Escape did not end ends here with 77. (The
                // handle is gone by then when Escape ended it.)
                headless->QueueIdleStep([dialog] {
                    if (IsWindow(dialog))
                        EndDialog(dialog, 77);
                });
            });
            const INT_PTR result = DialogBoxIndirectParamW(nullptr, &t, main, EscapeDialogProc, takes);
            EXPECT_EQ(result, c.ends ? IDCANCEL : 77);
        } else {
            HWND dialog = CreateDialogIndirectParamW(nullptr, &t, c.owned ? main : nullptr, EscapeDialogProc, takes);
            ASSERT_NE(dialog, nullptr);
            // A modeless window closes for good on WM_CLOSE here.
            SetWindowSubclass(
                dialog,
                [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) -> LRESULT {
                    if (message == WM_CLOSE) {
                        ++g_escape.closes;
                        DestroyWindow(hwnd);
                        return 0;
                    }
                    return DefSubclassProc(hwnd, message, wParam, lParam);
                },
                1, 0);
            ShowWindow(dialog, SW_SHOW);
            SetActiveWindow(dialog);
            SetFocus(GetDlgItem(dialog, IDOK));
            PumpMessagesUntilIdle();
            headless->PressKey(VK_ESCAPE);
            PumpMessagesUntilIdle();
            EXPECT_EQ(!IsWindow(dialog), c.ends);
            if (IsWindow(dialog))
                DestroyWindow(dialog);
        }
        EXPECT_GE(g_escape.cancels, 1) << "Escape is the Cancel command first";
        EXPECT_EQ(g_escape.closes, c.closes);
    }
}

} // namespace

namespace {

TEST_F(DialogEscape, AMessageBoxAnswersEscapeAsItsCancelOrItsLoneOk)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    struct Case {
        UINT style;
        int escape; // 0: Escape does nothing, the box stays
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_HELP | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON1, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, 0},
        {MB_ABORTRETRYIGNORE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        headless->QueueIdleStep([this] {
            HWND box = GetActiveWindow();
            headless->PressKey(VK_ESCAPE);
            // A box that Escape left up is ended from outside.
            headless->QueueIdleStep([box] {
                if (IsWindow(box))
                    EndDialog(box, 99);
            });
        });
        EXPECT_EQ(MessageBoxW(main, u"Go on?", u"Question", c.style), c.escape ? c.escape : 99);
    }
}

TEST_F(DialogEscape, AQuestionWithoutCancelTakesEscapeAsTheAnswerItIsGiven)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    struct Case {
        UINT style;
        int escapeAnswer;
        int escape; // 0: Escape does nothing, the box stays
    };
    const Case cases[] = {
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNO | MB_DEFBUTTON1, IDYES, IDYES},
        {MB_YESNO, IDCANCEL, 0},          // not a button of the box
        {MB_YESNOCANCEL, IDNO, IDCANCEL}, // Cancel answers Escape where there is one
        {MB_OK, IDNO, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        headless->QueueIdleStep([this] {
            HWND box = GetActiveWindow();
            headless->PressKey(VK_ESCAPE);
            headless->QueueIdleStep([box] {
                if (IsWindow(box))
                    EndDialog(box, 99);
            });
        });
        EXPECT_EQ(MessageBoxEscapeW(main, u"Go on?", u"Question", c.style, c.escapeAnswer),
                  c.escape ? c.escape : 99);
    }
}

} // namespace

} // namespace unity_DialogEscapeTest
