// File choosers without a desktop: scripted answers, the preview pane's hook, pattern matching and
// default extensions.

#include "platform/window/FileChooser.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unity_FileChooserTest {

namespace {

// Writes down each callback as it arrives, so a test can compare the whole order of a chooser's
// life with one vector. Requests hold a plain pointer to it, so it has to outlive the run; that
// also lets tests look at pane and box after the windows are gone.
struct RecordingHook : FileChooserHook {
    std::vector<std::string> events;
    std::vector<std::u16string> selections;
    HWND pane = nullptr;
    HWND box = nullptr;
    int commands = 0;

    void PaneCreated(HWND p) override
    {
        pane = p;
        events.push_back("created");
        // For a child window the HMENU argument carries the control's id, and PaneMessage looks
        // for the same 8888. The box is never destroyed here: as a child of the pane it goes when
        // the pane does.
        box = CreateWindowExW(0, u"BUTTON", u"Preview", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 70, 20, p,
                              reinterpret_cast<HMENU>(8888), GetModuleHandleW(nullptr), nullptr);
    }
    void SelectionChanged(HWND p, std::u16string_view path) override
    {
        EXPECT_EQ(p, pane);
        // Copies the text, since the view is not known to stay valid once the callback returns.
        selections.emplace_back(path);
        events.push_back("selection");
    }
    void PaneDestroying(HWND p) override
    {
        EXPECT_TRUE(IsWindow(p));
        EXPECT_TRUE(IsWindow(box)) << "the pane's controls are still there while it is torn down";
        events.push_back("destroying");
    }
    bool PaneMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        // The low word of wParam is the control id. The notification code in the high word is not
        // looked at, so any notification from the box would count, not just a click.
        if (message == WM_COMMAND && LOWORD(wParam) == 8888) {
            ++commands;
            result = 0;
            return true;
        }
        return false;
    }
};

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_backend = &UseHeadlessBackend();
        // Runs before each test of this fixture, so a presenter set earlier in the process cannot
        // answer in place of the scripts.
        SetFileChooserPresenter(nullptr);
    }

    HeadlessBackend* m_backend = nullptr;
};

// Filter indices count from 1: 1 is SVG, 2 is PNG, 3 is All Files. The tests spell these numbers
// out, so changing the order here changes their expected results.
FileChooserRequest ImageRequest(FileChooserMode mode)
{
    FileChooserRequest r;
    r.mode = mode;
    r.filters = {{u"SVG (*.svg)", {u"*.svg"}}, {u"PNG (*.png)", {u"*.png"}}, {u"All Files (*.*)", {u"*.*"}}};
    return r;
}

} // namespace

TEST_F(FileChooserTest, WithoutScriptOrDesktopNothingIsChosen)
{
    FileChooserResult result;
    // Filled beforehand so that a failed run which clears or overwrites the result is noticed, not
    // only a wrong return value.
    result.paths = {u"/kept"};
    EXPECT_FALSE(RunFileChooser(ImageRequest(FileChooserMode::Open), result));
    EXPECT_EQ(result.paths, std::vector<std::u16string>{u"/kept"});
}

TEST_F(FileChooserTest, ScriptedAnswersFollowTheMode)
{
    // Answers are queued up front and each run below uses up one, so the runs must keep the order
    // of these lines.
    m_backend->ScriptChooser(u"open", {u"/d/a.svg", u"/d/b.svg", u"/d/c.svg"});
    m_backend->ScriptChooser(u"open", {u"/d/a.svg", u"/d/b.svg"});
    m_backend->ScriptChooser(u"save", {u"/d/drawing"});
    m_backend->ScriptChooser(u"folder", {u"/d/folder"});
    m_backend->ScriptChooser(u"save", {});

    FileChooserRequest several = ImageRequest(FileChooserMode::Open);
    several.multipleFiles = true;
    FileChooserResult result;
    ASSERT_TRUE(RunFileChooser(several, result));
    EXPECT_EQ(result.paths, (std::vector<std::u16string>{u"/d/a.svg", u"/d/b.svg", u"/d/c.svg"}));
    EXPECT_EQ(result.filterIndex, 1);

    // One file asked for: only the first answer counts.
    ASSERT_TRUE(RunFileChooser(ImageRequest(FileChooserMode::Open), result));
    // The same result object still held three paths from the run before; the exact comparison
    // shows they are replaced, not added to.
    EXPECT_EQ(result.paths, std::vector<std::u16string>{u"/d/a.svg"});

    FileChooserRequest save = ImageRequest(FileChooserMode::Save);
    save.defaultExtension = u"png";
    save.filterIndex = 2;
    ASSERT_TRUE(RunFileChooser(save, result));
    // "/d/drawing" has no extension, so it gains ".png", and that name then fits type 2.
    EXPECT_EQ(result.paths, std::vector<std::u16string>{u"/d/drawing.png"});
    EXPECT_EQ(result.filterIndex, 2);

    FileChooserRequest folder;
    folder.mode = FileChooserMode::Folder;
    ASSERT_TRUE(RunFileChooser(folder, result));
    EXPECT_EQ(result.paths, std::vector<std::u16string>{u"/d/folder"});
    // This request has no filters, so the index is 0; the 2 left by the save run must be
    // overwritten.
    EXPECT_EQ(result.filterIndex, 0);

    // An empty answer is a cancel.
    EXPECT_FALSE(RunFileChooser(save, result));
    // Five answers were queued and five runs made, so the cancelled run has to consume its empty
    // answer as well.
    EXPECT_EQ(m_backend->PendingScripts(), 0u);
}

TEST_F(FileChooserTest, ChosenTypeFollowsTheAnsweredName)
{
    struct Case {
        std::u16string path;
        int asked;
        int expected;
    } cases[] = {
        {u"/x/Photo.PNG", 1, 2}, // case does not matter
        {u"/x/plan.svg", 3, 1}, // the first type that takes the name
        {u"/x/notes", 2, 3}, // "*.*" takes names without a dot too
        {u"/x/a.tar.gz", 9, 3},
    };
    for (const Case& c : cases) {
        m_backend->ScriptChooser(u"open", {c.path});
        FileChooserRequest r = ImageRequest(FileChooserMode::Open);
        // The answered name outranks the type asked for: plan.svg asked with 3 fits "*.*" too, yet
        // gives 1 because the filters are tried from the front.
        r.filterIndex = c.asked;
        FileChooserResult result;
        ASSERT_TRUE(RunFileChooser(r, result));
        EXPECT_EQ(result.filterIndex, c.expected) << std::string(c.path.begin(), c.path.end());
    }
    // A name no type takes keeps the type asked for (brought into range).
    m_backend->ScriptChooser(u"save", {u"/x/a.bmp"});
    FileChooserRequest r = ImageRequest(FileChooserMode::Save);
    // Drops "*.*", which would take any name. Two types remain, neither takes a.bmp, and the 7
    // asked for comes down to 2.
    r.filters.pop_back();
    r.filterIndex = 7;
    FileChooserResult result;
    ASSERT_TRUE(RunFileChooser(r, result));
    EXPECT_EQ(result.filterIndex, 2);
}

TEST_F(FileChooserTest, PaneIsBuiltSeesSelectionsAndIsTornDown)
{
    RecordingHook hook;
    FileChooserRequest r = ImageRequest(FileChooserMode::Open);
    r.multipleFiles = true;
    r.paneSize = SIZE{196, 240};
    r.hook = &hook;
    m_backend->ScriptChooser(u"open", {u"/p/one.svg", u"/p/two.svg"});
    FileChooserResult result;
    ASSERT_TRUE(RunFileChooser(r, result));
    EXPECT_EQ(hook.events, (std::vector<std::string>{"created", "selection", "selection", "destroying"}));
    EXPECT_EQ(hook.selections, (std::vector<std::u16string>{u"/p/one.svg", u"/p/two.svg"}));
    // The hook outlives the run, so its saved handles can show that both windows were destroyed
    // before RunFileChooser returned.
    EXPECT_FALSE(IsWindow(hook.pane));
    EXPECT_FALSE(IsWindow(hook.box));

    // A cancelled chooser also builds and tears down its pane.
    hook = RecordingHook{};
    // The hook was reset by assignment, so r.hook still points at the same object, and the events
    // of the first run do not mix with these.
    m_backend->ScriptChooser(u"open", {});
    EXPECT_FALSE(RunFileChooser(r, result));
    EXPECT_EQ(hook.events, (std::vector<std::string>{"created", "destroying"}));
}

TEST_F(FileChooserTest, PaneHasTheAskedSizeAndOffersItsMessagesToTheHook)
{
    RecordingHook hook;
    FileChooserRequest r = ImageRequest(FileChooserMode::Open);
    r.paneSize = SIZE{196, 240};
    r.hook = &hook;
    // Builds the pane without running a chooser, so the test itself has to destroy it below.
    HWND pane = CreateFileChooserPane(r);
    ASSERT_TRUE(pane);
    RECT client{};
    GetClientRect(pane, &client);
    EXPECT_EQ(client.right, 196);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_FALSE(IsWindowVisible(pane));
    // The click makes the button send WM_COMMAND to its parent, the pane, which passes it to
    // PaneMessage.
    SendMessageW(hook.box, BM_CLICK, 0, 0);
    PumpMessagesUntilIdle();
    EXPECT_EQ(hook.commands, 1);
    DestroyFileChooserPane(pane);
    EXPECT_FALSE(IsWindow(pane));

    // No hook or no size: no pane.
    r.paneSize = SIZE{0, 0};
    // The hook is still set, so the empty size alone is what prevents the pane here.
    EXPECT_EQ(CreateFileChooserPane(r), nullptr);
}

TEST(FileChooserPatterns, MatchLikeTheProgramsDialogs)
{
    // A pattern must cover the whole name: "*.svg" refuses x.svgz. In "*a*b" against "xaxxb" the
    // stars take "x" and "xx". "*.*" is a special case that needs no dot, and case is ignored
    // beyond ASCII too.
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"*.jpg", u"a.JPG", true},
        {u"*.JPG", u"a.jpg", true},
        {u"*.*", u"README", true},
        {u"*", u"x.y", true},
        {u"*.svg", u"x.svgz", false},
        {u"*.svgz", u"x.svgz", true},
        {u"*.tar.gz", u"x.tar.gz", true},
        {u"?.png", u"a.png", true},
        {u"?.png", u"ab.png", false},
        {u"*.png", u"png", false},
        {u"", u"a", false},
        {u"*a*b", u"xaxxb", true},
        {u"*.\u00C9ps", u"f.\u00E9ps", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileChooserPatternMatches(c.pattern, c.name), c.matches)
            << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
}

TEST(FileChooserPatterns, DefaultExtensionOnlyForNamesWithout)
{
    EXPECT_EQ(WithDefaultExtension(u"/a/b", u"svg"), u"/a/b.svg");
    EXPECT_EQ(WithDefaultExtension(u"/a/b", u".svg"), u"/a/b.svg");
    EXPECT_EQ(WithDefaultExtension(u"/a/b.png", u"svg"), u"/a/b.png");
    // Only a dot in the last part of the path counts as an extension, so the one in the folder
    // "a.d" does not stop ".svg" from being added.
    EXPECT_EQ(WithDefaultExtension(u"/a.d/b", u"svg"), u"/a.d/b.svg");
    EXPECT_EQ(WithDefaultExtension(u"/a/b", u""), u"/a/b");
    // A path ending in a slash has no file name to extend and comes back unchanged.
    EXPECT_EQ(WithDefaultExtension(u"/a/", u"svg"), u"/a/");
}

} // namespace unity_FileChooserTest
