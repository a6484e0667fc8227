// The process entry and the message loop: which hooks run for which answers, and what the loop does
// with keys in edit boxes, elsewhere, and in child and top-level dialogs.

#include "UiTestSupport.h"

#include "ui/framework/Application.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/PlatformUtilities.h"

#include <string>
#include <vector>

namespace unity_ApplicationTest {

using namespace uitest;

namespace {

// The hooks receive no context argument, so they record what happened in these globals. SetUp
// clears the log and the seen line but not the two answers, which a test that changes them has to
// set back to true itself.
std::vector<std::string> g_calls;
std::u16string g_seenLine;
bool g_initAnswer = true;
bool g_desktopStarts = true;

// Its answer decides whether the run hook is called at all; the line is kept so that RunHook can
// compare its own against it.
bool InitHook(const char16_t* line)
{
    g_calls.push_back("init");
    g_seenLine = line;
    return g_initAnswer;
}

void RunHook(const char16_t* line)
{
    g_calls.push_back("run");
    EXPECT_EQ(std::u16string(line), g_seenLine);
}

void ExitHook()
{
    g_calls.push_back("exit");
}

// The message is filled only when the start is refused. The false answer alone decides that
// neither init nor run follows.
bool StartDesktop(std::string& message)
{
    g_calls.push_back("start");
    if (!g_desktopStarts)
        message = "Test: no desktop here.";
    return g_desktopStarts;
}

void StopDesktop()
{
    g_calls.push_back("stop");
}

// Puts the recording hooks and the fake desktop back end in place before each test. They are
// process-wide, as is the accelerator target, so TearDown takes them out again before the base
// class cleans up.
class ApplicationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_calls.clear();
        g_seenLine.clear();
        CZR_Application::SetHooks(InitHook, RunHook, ExitHook);
        CZR_Application::SetDesktopBackEnd({StartDesktop, StopDesktop});
    }
    void TearDown() override
    {
        CZR_Application::ResetHooks();
        CZR_Application::ResetDesktopBackEnd();
        SetAcceleratorTarget(nullptr);
        UiTest::TearDown();
    }
};

// Counts how often the start-up hook is reached. Its false answer does not make Initialize fail,
// which the test below relies on.
class CountingApplication : public CZR_Application {
public:
    bool OnStarted() override
    {
        ++started;
        return false;
    }
    int started = 0;
};

std::vector<WORD> g_commands;

LRESULT CommandRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A high word of 1 marks a WM_COMMAND that comes from an accelerator. Notifications from the
    // edit box and the button carry other codes there and stay out of the list.
    if (message == WM_COMMAND && HIWORD(wParam) == 1)
        g_commands.push_back(LOWORD(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Six Ctrl combinations and a bare Delete, each with its own command number, so the recorded
// numbers tell exactly which keys were translated.
const char* kAcceleratorXml = R"(<accelerators id="128">
  <accel key="Z" modifiers="Control" command="501"/>
  <accel key="S" modifiers="Control" command="502"/>
  <accel key="C" modifiers="Control" command="503"/>
  <accel key="A" modifiers="Control" command="504"/>
  <accel key="V" modifiers="Control" command="505"/>
  <accel key="X" modifiers="Control" command="506"/>
  <accel key="VK_DELETE" command="507"/>
</accelerators>)";

} // namespace

TEST_F(ApplicationTest, HookAnswersDecideWhatRunsAndTheExitCode)
{
    struct Case {
        bool desktopStarts;
        bool initAnswers;
        std::vector<std::string> calls;
        int exitCode;
    };
    // The exit hook runs in each case, but the back end is stopped only if it had started. A
    // refused desktop gives exit code 1, while an init hook that answers false ends the program
    // normally with 0.
    const Case cases[] = {
        {false, true, {"start", "exit"}, 1},
        {true, false, {"start", "init", "exit", "stop"}, 0},
        {true, true, {"start", "init", "run", "exit", "stop"}, 0},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        g_desktopStarts = c.desktopStarts;
        g_initAnswer = c.initAnswers;
        // The quotes are part of the expected text: the hooks get the command line as it was
        // passed, not split into arguments.
        std::u16string line = u"\"a file.svg\"";
        EXPECT_EQ(wWinMain(nullptr, nullptr, line.data(), 0), c.exitCode);
        EXPECT_EQ(g_calls, c.calls);
        // Without a desktop the init hook is never called, so there is no seen line to compare.
        if (c.desktopStarts) {
            EXPECT_EQ(g_seenLine, line);
        }
    }
    // SetUp does not restore these answers, so a later test in the same process would otherwise
    // inherit the last case's values.
    g_desktopStarts = true;
    g_initAnswer = true;
}

// Global because the run hook below is a lambda without captures and has no other way to reach the
// window.
HWND g_cachedWindow = nullptr;

TEST_F(ApplicationTest, WindowDeviceContextsCachedWhileRunningAreReleasedAtTheEnd)
{
    g_cachedWindow = TopLevel(u"Cached");
    // The device context is fetched from inside the run hook, while the application is up. The
    // zero count after wWinMain returns then shows that shutdown emptied the cache.
    CZR_Application::SetHooks(
        InitHook, [](const char16_t*) { EXPECT_NE(GetCachedWindowDC(g_cachedWindow), nullptr); }, ExitHook);
    std::u16string line;
    EXPECT_EQ(wWinMain(nullptr, nullptr, line.data(), 0), 0);
    EXPECT_EQ(CachedWindowDCCount(), 0u);
}

TEST_F(ApplicationTest, InitializeStartsOnceAndPreparesTheWindowSystem)
{
    // With the provider cleared first, the resource load at the end of the test depends on what
    // Initialize sets up.
    SetResourceProvider(nullptr);
    CountingApplication application;
    EXPECT_TRUE(application.Initialize());
    EXPECT_TRUE(application.Initialize());
    EXPECT_EQ(application.started, 1);
    // The second Initialize asks the back end to start again but does not repeat OnStarted, hence
    // two "start" entries and a count of one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start", "start"}));

    WNDCLASSEXW defaultClass;
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"VM_DEFAULT_WINDOW_CLASSNAME", &defaultClass));
    EXPECT_EQ(defaultClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(defaultClass.hbrBackground, GetStockObject(BLACK_BRUSH));
    // The window system reads the program's resources.
    std::string bytes;
    EXPECT_TRUE(LoadResourceBytes("DIALOG", 208, bytes));
}

TEST_F(ApplicationTest, EditBoxesKeepTheirKeysAndPassOtherControlCombinations)
{
    // Answers a single request, table 128 from the program's module, and refuses everything else,
    // so a lookup in another module finds no accelerators and the test fails.
    SetModuleResourceProvider([](HINSTANCE module, const char* type, unsigned id, std::string& bytes) {
        // The table comes from the program's own module.
        if (module != ProgramResourceModule() || std::string(type) != "ACCELERATORS" || id != 128)
            return false;
        bytes = kAcceleratorXml;
        return true;
    });
    WNDCLASSEXW wc;
    wc.lpfnWndProc = CommandRecorder;
    wc.lpszClassName = u"ACCELTARGET";
    ASSERT_TRUE(RegisterClassExW(&wc));
    HWND target = CreateWindowExW(0, u"ACCELTARGET", u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20, target,
                                reinterpret_cast<HMENU>(intptr_t{10}), nullptr, nullptr);
    HWND button = CreateWindowExW(0, u"BUTTON", u"Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40, 100, 20, target,
                                  reinterpret_cast<HMENU>(intptr_t{11}), nullptr, nullptr);
    ASSERT_TRUE(target && edit && button);
    SetAcceleratorTarget(target);
    g_commands.clear();

    std::vector<WORD> inEdit;
    std::vector<WORD> elsewhere;
    // The steps run in order from inside RunMessageLoop, each once the loop is idle. Keys pressed
    // in one step have therefore been handled by the time the next step reads g_commands.
    headless->QueueIdleStep([&] {
        SetActiveWindow(target);
        SetFocus(edit);
        // The edit box keeps Ctrl+A, C, V and X as well as the bare Delete. Only Ctrl+Z and Ctrl+S
        // get through to the target, as 501 and 502.
        for (int key : {'A', 'C', 'V', 'X', 'Z', 'S'})
            headless->PressKey(key, {VK_CONTROL});
        headless->PressKey(VK_DELETE);
    });
    headless->QueueIdleStep([&] {
        // The list is saved and emptied before the focus moves, so the commands of the two halves
        // do not mix.
        inEdit = g_commands;
        g_commands.clear();
        // With the focus on a button the same Delete and Ctrl+C are accelerators again and arrive
        // as 507 and 503.
        SetFocus(button);
        headless->PressKey(VK_DELETE);
        headless->PressKey('C', {VK_CONTROL});
    });
    headless->QueueIdleStep([&] {
        elsewhere = g_commands;
        // The quit code becomes the return value of RunMessageLoop, which is checked below.
        PostQuitMessage(3);
    });
    EXPECT_EQ(RunMessageLoop(), 3);
    EXPECT_EQ(inEdit, (std::vector<WORD>{501, 502}));
    EXPECT_EQ(elsewhere, (std::vector<WORD>{507, 503}));
}

TEST_F(ApplicationTest, TabMovesTheFocusInChildAndTopLevelDialogs)
{
    ASSERT_TRUE(LoadBundle(
        {{"DIALOG/9001.xml", ProbeTemplateXml()}, {"DIALOG/9002.xml", R"(<dialog id="9002" width="100" height="40"
                                style="WS_CHILD | DS_CONTROL | WS_VISIBLE">
                               <control class="BUTTON" id="2001" text="One" x="2" y="2" width="40" height="14" style="WS_TABSTOP"/>
                               <control class="BUTTON" id="2002" text="Two" x="50" y="2" width="40" height="14" style="WS_TABSTOP"/>
                             </dialog>)"}}));
    // The page's parent is a plain window, not a dialog created from a template. Tab can work in
    // the page only if the loop recognises the child dialog itself.
    HWND plain = TopLevel(u"Host");
    CZR_Dialog host;
    host.AdoptWindow(plain, true);
    CZR_Dialog page;
    ASSERT_TRUE(page.CreateChild(9002, nullptr, &host));
    CZR_Dialog modeless;
    ASSERT_TRUE(modeless.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    ShowWindow(modeless.GetWindow(), SW_SHOW);

    HWND childFocus = nullptr;
    HWND topLevelFocus = nullptr;
    headless->QueueIdleStep([&] {
        SetActiveWindow(plain);
        SetFocus(GetDlgItem(page.GetWindow(), 2001));
        headless->PressKey(VK_TAB);
    });
    headless->QueueIdleStep([&] {
        // The focus is read one step after the key press because Tab takes effect only when the
        // loop handles its message.
        childFocus = GetFocus();
        SetActiveWindow(modeless.GetWindow());
        SetFocus(GetDlgItem(modeless.GetWindow(), kEditId));
        headless->PressKey(VK_TAB);
    });
    headless->QueueIdleStep([&] {
        topLevelFocus = GetFocus();
        PostQuitMessage(0);
    });
    RunMessageLoop();
    EXPECT_EQ(childFocus, GetDlgItem(page.GetWindow(), 2002));
    EXPECT_EQ(topLevelFocus, GetDlgItem(modeless.GetWindow(), kButtonId));
}

TEST(CommandLine, ArgumentsComeBackExactly)
{
    // These are the awkward cases for quoting: an empty argument, which vanishes without quotes,
    // backslashes in front of a quote, and a path with a space that ends in a backslash, which
    // must not swallow its closing quote.
    const std::vector<std::string> arguments = {
        "plain",         "with space",        "",
        "quote\"inside", "trail\\",           "back\\\\\"slash",
        "tab\there",     "\xC3\xBCmlaut.svg", "C:\\Program Files\\x\\",
    };
    // The first entry stands for the program name and is left out of the built line, so split[0]
    // is already "plain".
    std::vector<const char*> argv = {"nubovant"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    std::u16string line = BuildCommandLine(static_cast<int>(argv.size()), argv.data());
    std::vector<std::u16string> split = SplitCommandLine(line.c_str());
    ASSERT_EQ(split.size(), arguments.size()) << std::string(line.begin(), line.end());
    EXPECT_EQ(split[0], u"plain");
    EXPECT_EQ(split[1], u"with space");
    EXPECT_EQ(split[2], u"");
    EXPECT_EQ(split[3], u"quote\"inside");
    EXPECT_EQ(split[4], u"trail\\");
    EXPECT_EQ(split[5], u"back\\\\\"slash");
    EXPECT_EQ(split[6], u"tab\there");
    // The argument went in as the two UTF-8 bytes C3 BC and comes back as the single UTF-16 unit
    // 00FC.
    EXPECT_EQ(split[7], u"\u00FCmlaut.svg");
    EXPECT_EQ(split[8], u"C:\\Program Files\\x\\");

    // Runs of spaces, also at the ends, produce no empty arguments, and backslashes that are not
    // followed by a quote stay as they are, both of them.
    EXPECT_EQ(SplitCommandLine(u"  /i  \"my file.svg\" a\\\\b "),
              (std::vector<std::u16string>{u"/i", u"my file.svg", u"a\\\\b"}));
    EXPECT_TRUE(SplitCommandLine(u"").empty());
    EXPECT_TRUE(SplitCommandLine(nullptr).empty());
    // With only the program name there is nothing to pass on, so the line is empty.
    EXPECT_EQ(BuildCommandLine(1, argv.data()), u"");
}

} // namespace unity_ApplicationTest
