// The GTK file chooser behind RunFileChooser on a private X server: what the user picks comes
// back, the preview pane sits in the chooser and hears the selection, cancel answers nothing.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/FileChooser.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace unity_GtkFileChooserTest {

using namespace gtktest;

namespace {

constexpr UINT_PTR kAnswerTimer = 77;

std::vector<std::u16string> g_answer;
bool g_accept = true;
bool g_answered = false;

void AnswerWhenUp(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    if (AnswerFileChooserForTesting(g_answer, g_accept)) {
        g_answered = true;
        KillTimer(hwnd, id);
    }
}

struct PaneHook : FileChooserHook {
    HWND pane = nullptr;
    std::vector<std::u16string> selections;
    bool destroyed = false;
    bool shownWhileSelecting = false;

    void PaneCreated(HWND p) override
    {
        pane = p;
        CreateWindowExW(0, u"BUTTON", u"Preview", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 4, 4, 90, 20, p, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    }
    void SelectionChanged(HWND p, std::u16string_view path) override
    {
        selections.emplace_back(path);
        shownWhileSelecting = shownWhileSelecting || IsWindowVisible(p);
    }
    void PaneDestroying(HWND) override { destroyed = true; }
};

class GtkChooser : public ::testing::Test {
protected:
    bool Prepare()
    {
        std::string reason;
        if (!EnsureDesktop(reason))
            return false;
        m_folder = PrivateFolder() + "/choose";
        std::filesystem::create_directories(m_folder);
        for (const char* name : {"a.svg", "B.SVG", "c.png"})
            std::ofstream(m_folder + "/" + name) << "x";
        RegisterTestClass(u"GtkChooserOwner", DefWindowProcW,
                          reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
        m_owner = CreateTestWindow(u"GtkChooserOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
        ShowWindow(m_owner, SW_SHOWNORMAL);
        g_answered = false;
        return m_owner != nullptr;
    }

    void TearDown() override
    {
        if (IsWindow(m_owner))
            DestroyWindow(m_owner);
    }

    std::u16string Path(const std::string& name) const
    {
        std::string p = m_folder + "/" + name;
        return std::u16string(p.begin(), p.end());
    }

    bool Run(FileChooserRequest& request, FileChooserResult& result, std::vector<std::u16string> answer, bool accept)
    {
        g_answer = std::move(answer);
        g_accept = accept;
        request.owner = m_owner;
        SetTimer(m_owner, kAnswerTimer, 50, AnswerWhenUp);
        bool chosen = RunFileChooser(request, result);
        KillTimer(m_owner, kAnswerTimer);
        EXPECT_TRUE(g_answered) << "the chooser never came up";
        return chosen;
    }

    std::string m_folder;
    HWND m_owner = nullptr;
};

} // namespace

TEST_F(GtkChooser, OpenSeveralFilesWithThePaneBesideTheList)
{
    if (!Prepare())
        GTEST_SKIP() << "no X server for the GTK tests";
    PaneHook hook;
    FileChooserRequest request;
    request.mode = FileChooserMode::Open;
    request.multipleFiles = true;
    request.filters = {{u"PNG (*.png)", {u"*.png"}}, {u"SVG (*.svg)", {u"*.svg"}}};
    request.filterIndex = 2;
    request.initialFolder = Path("");
    request.paneSize = SIZE{160, 160};
    request.hook = &hook;
    FileChooserResult result;
    ASSERT_TRUE(Run(request, result, {Path("a.svg"), Path("B.SVG")}, true));
    std::sort(result.paths.begin(), result.paths.end());
    EXPECT_EQ(result.paths, (std::vector<std::u16string>{Path("B.SVG"), Path("a.svg")}));
    EXPECT_EQ(result.filterIndex, 2);
    EXPECT_FALSE(hook.selections.empty());
    EXPECT_TRUE(hook.shownWhileSelecting);
    EXPECT_TRUE(hook.destroyed);
    EXPECT_FALSE(IsWindow(hook.pane));
}

TEST_F(GtkChooser, SaveAddsTheDefaultExtension)
{
    if (!Prepare())
        GTEST_SKIP() << "no X server for the GTK tests";
    FileChooserRequest request;
    request.mode = FileChooserMode::Save;
    request.filters = {{u"SVG (*.svg)", {u"*.svg"}}};
    request.defaultExtension = u"svg";
    request.fileName = u"Untitled.svg";
    FileChooserResult result;
    ASSERT_TRUE(Run(request, result, {Path("drawing")}, true));
    EXPECT_EQ(result.paths, std::vector<std::u16string>{Path("drawing.svg")});
    EXPECT_EQ(result.filterIndex, 1);
}

TEST_F(GtkChooser, CancelAnswersNothing)
{
    if (!Prepare())
        GTEST_SKIP() << "no X server for the GTK tests";
    FileChooserRequest request;
    request.mode = FileChooserMode::Folder;
    FileChooserResult result;
    result.paths = {u"/kept"};
    EXPECT_FALSE(Run(request, result, {}, false));
    EXPECT_EQ(result.paths, std::vector<std::u16string>{u"/kept"});
}

} // namespace unity_GtkFileChooserTest
