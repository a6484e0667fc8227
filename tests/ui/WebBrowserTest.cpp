// The browser pane: local pages laid out and drawn headless, links followed, addresses it cannot
// show offered as a link; and the host's downloads against a local server: cache files, the
// server's file name cut to a base name, failures that leave no file, a planted link refused, and
// a host that goes while a download runs.

#include "UiTestSupport.h"

#include "core/TextConversion.h"
#include "platform/web/HtmlPage.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/core/LocalHttpServer.h"
#include "ui/controls/WebBrowserControl.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace unity_WebBrowserTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

class WebBrowserTest : public UiTest {
protected:
    // A window with a placeholder item 500 where the pane goes.
    HWND PaneParent()
    {
        HWND parent = TopLevel(u"Pane", 50, 50, 400, 300);
        CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(500)), nullptr, nullptr);
        return parent;
    }
};

// Runs the queue until done or 15 s have passed.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Records what the host reports, and on which thread.
class RecordingHost : public CZR_WtlWebBrowserControl {
public:
    struct Event {
        char kind;
        std::u16string serverName;
        uint64_t soFar;
    };
    void OnDownloadBegin(CZR_WtlWebBrowserDownloadProgress* d, uint64_t soFar, uint64_t) override
    {
        Note('b', d, soFar);
    }
    void OnDownloadProgress(CZR_WtlWebBrowserDownloadProgress* d, uint64_t soFar, uint64_t) override
    {
        Note('p', d, soFar);
    }
    bool OnDownloadDone(CZR_WtlWebBrowserDownloadProgress* d) override
    {
        Note('d', d, d->bytesSoFar);
        done.push_back(d);
        return true;
    }
    void Note(char kind, CZR_WtlWebBrowserDownloadProgress* d, uint64_t soFar)
    {
        onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
        events.push_back({kind, d->serverFileName, soFar});
    }
    std::vector<Event> events;
    std::vector<CZR_WtlWebBrowserDownloadProgress*> done;
    DWORD uiThread = GetCurrentThreadId();
    bool onUiThread = true;
};

class DownloadingControl : public CZR_WebBrowserControl {
public:
    void CreateHost() override
    {
        m_host = std::make_unique<RecordingHost>();
        m_hostFlags = CZR_WtlWebBrowserControl::kReplacePlaceholder | CZR_WtlWebBrowserControl::kManageDownloads;
    }
};

} // namespace

TEST_F(WebBrowserTest, LocalPagesShowAndLinksAreFollowed)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "hint.html",
                  "<html><head><title>Hint page</title><style>#box{background:#ff0000;width:100px;height:40px}"
                  "</style></head><body><div id='box'></div><p><a href='next.html'>next page</a></p>"
                  "<p><a href='https://example.invalid/x'>site</a></p></body></html>");
    WriteFileText(folder / "next.html", "<html><head><title>Next</title></head><body>two</body></html>");
    HWND parent = PaneParent();
    CZR_WebBrowserControl pane;
    HWND window = parent;
    ASSERT_TRUE(pane.AttachToDialogItem(500, &window, 0));
    EXPECT_EQ(GetDlgItem(parent, 500), nullptr) << "the placeholder is replaced";
    HWND host = pane.GetHost()->GetHostWindow();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(pane.GetHost()->IsWebViewAvailable()) << "no web view without a desktop";
    MSG key{host, WM_KEYDOWN, VK_BACK, 0, 0, {}};
    EXPECT_FALSE(pane.GetHost()->TranslateAccelerator(&key)) << "the drawn page takes no keys";
    EXPECT_EQ(key.message, static_cast<UINT>(WM_KEYDOWN));
    std::vector<std::u16string> navigated, titles;
    std::vector<bool> completed;
    pane.GetHost()->navigateEvent.Subscribe([&](std::u16string url) { navigated.push_back(url); });
    pane.GetHost()->titleEvent.Subscribe([&](std::u16string title) { titles.push_back(title); });
    pane.GetHost()->documentCompleteEvent.Subscribe([&](bool ok) { completed.push_back(ok); });
    ASSERT_TRUE(pane.NavigateToFile(PathOf(folder / "hint.html")));
    EXPECT_EQ(pane.GetHost()->GetPage()->GetTitle(), "Hint page");
    EXPECT_EQ(navigated, std::vector<std::u16string>{u"file://" + PathOf(folder / "hint.html").GetString()});
    EXPECT_EQ(titles, std::vector<std::u16string>{u"Hint page"});
    EXPECT_EQ(completed, std::vector<bool>{true});
    UpdateWindow(host);
    COLORREF red = 0, outside = 0;
    ASSERT_TRUE(GetWindowPixel(host, 20, 20, &red));
    ASSERT_TRUE(GetWindowPixel(host, 200, 20, &outside));
    EXPECT_EQ(red, RGB(255, 0, 0)) << "the box is drawn inside the body's margin";
    EXPECT_EQ(outside, RGB(255, 255, 255));
    EXPECT_TRUE(WriteWindowPng(host, (folder / "page.png").string(), true));
    EXPECT_GT(fs::file_size(folder / "page.png"), 100u);

    // The local link: find it by scanning the line below the box.
    bool followed = false;
    for (int y = 50; y < 120 && !followed; y += 2)
        followed = pane.GetHost()->GetPage()->LinkAt(20, y) == "next.html" && pane.GetHost()->FollowLinkAt(20, y);
    ASSERT_TRUE(followed);
    EXPECT_EQ(pane.GetHost()->GetPage()->GetTitle(), "Next");
    EXPECT_EQ(titles.back(), u"Next");
    EXPECT_EQ(navigated.size(), 2u);

    // An address the pane does not show becomes a link to it.
    ASSERT_TRUE(pane.GetHost()->Navigate(u"https://example.invalid/store?a=1&b=<2>"));
    EXPECT_EQ(pane.GetHost()->GetPage()->GetTitle(), "https://example.invalid/store?a=1&b=<2>");
    bool linked = false;
    for (int y = 0; y < 150 && !linked; y += 2)
        linked = pane.GetHost()->GetPage()->LinkAt(30, y) == "https://example.invalid/store?a=1&b=<2>";
    EXPECT_TRUE(linked);
    DestroyWindow(parent);
}

TEST_F(WebBrowserTest, HostilePagesLayOutOrFailCleanly)
{
    const std::string pages[] = {
        "",
        std::string(5000, '<') + "div",
        [] {
            std::string s;
            for (int i = 0; i < 2000; ++i)
                s += "<div><table><tr><td>";
            return s + "x";
        }(),
        "<p style='font-size:99999999px;width:-5px;margin:1e30px'>\xff\xfe\xc3(</p>",
        "<img src='/dev/zero'><img src='http://127.0.0.1:1/x.png'><link rel=stylesheet href='/etc/shadow'>",
    };
    for (const std::string& html : pages) {
        nubo::web::HtmlPage page;
        if (page.Load(html, "/nonexistent")) {
            page.Layout(300);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
            cairo_t* cr = cairo_create(surface);
            page.Draw(cr, 0, 0, 300, 200);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    }
    // Nesting the layout cannot take in bounded time is refused outright.
    std::string tables, divs;
    for (int i = 0; i < 7; ++i)
        tables += "<div><table><tr><td>";
    for (int i = 0; i < 3000; ++i)
        divs += "<div>";
    nubo::web::HtmlPage deep;
    EXPECT_FALSE(deep.Load(tables + "x", ""));
    EXPECT_FALSE(deep.Load(divs, ""));
    EXPECT_TRUE(deep.Load("<br/>" + std::string(5000, 'x'), ""));
    nubo::web::HtmlPage none;
    EXPECT_FALSE(none.LoadFile("/nonexistent/page.html"));
    EXPECT_EQ(none.LinkAt(1, 1), "");
}

TEST_F(WebBrowserTest, DownloadsIntoPrivateCacheFiles)
{
    const fs::path folder = TestFolder();
    LocalHttpServer server(folder / "www");
    ASSERT_TRUE(server.IsRunning());
    std::string body;
    for (int i = 0; i < 300000; ++i)
        body += static_cast<char>('a' + i % 26);
    WriteFileText(server.Folder() / "d.zip", body);

    HWND parent = PaneParent();
    DownloadingControl pane;
    HWND window = parent;
    ASSERT_TRUE(pane.AttachToDialogItem(500, &window, 0));
    auto* host = static_cast<RecordingHost*>(pane.GetHost());
    EXPECT_FALSE(host->StartDownload(u"file:///etc/passwd")) << "http and https only";
    EXPECT_FALSE(host->StartDownload(u"ftp://127.0.0.1/x"));

    ASSERT_TRUE(
        host->StartDownload(server.WideUrl("/files/d.zip?cd=attachment%3B%20filename%3D%22..%2F..%2Fx.zip%22")));
    ASSERT_TRUE(PumpUntil([&] { return host->done.size() == 1; }));
    ASSERT_TRUE(host->StartDownload(server.WideUrl("/files/d.zip"), "session=abc"));
    ASSERT_TRUE(PumpUntil([&] { return host->done.size() == 2; }));
    EXPECT_TRUE(host->onUiThread);

    CZR_WtlWebBrowserDownloadProgress* first = host->done[0];
    CZR_WtlWebBrowserDownloadProgress* second = host->done[1];
    EXPECT_TRUE(first->succeeded) << first->error;
    EXPECT_EQ(first->serverFileName, u"x.zip");
    EXPECT_EQ(second->serverFileName, u"") << "no header, no name";
    EXPECT_EQ(host->events.front().kind, 'b');
    EXPECT_EQ(std::count_if(host->events.begin(), host->events.end(), [](auto& e) { return e.kind == 'b'; }), 2);
    const std::string firstName =
        first->cacheFile.GetFileName(false) == u"" ? "" : Utf16ToUtf8(first->cacheFile.GetFileName(false));
    const std::string secondName = Utf16ToUtf8(second->cacheFile.GetFileName(false));
    ASSERT_EQ(firstName.rfind("_dlcache_", 0), 0u);
    const int number = std::atoi(firstName.c_str() + 9);
    EXPECT_EQ(secondName, "_dlcache_" + std::to_string(number + 1) + ".bin");
    const fs::path cache = first->cacheFile.GetNativePath();
    EXPECT_EQ(ReadFileText(cache), body);
    EXPECT_EQ((fs::status(cache).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ((fs::status(cache.parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);
    EXPECT_NE(ReadFileText(server.Folder() / "agents.txt").find("|session=abc"), std::string::npos);

    // The same file as curl fetches it.
    const fs::path curlCopy = folder / "curl.zip";
    ASSERT_EQ(RunProgram({"curl", "-s", "-o", curlCopy.string(), server.Url("/files/d.zip")}), 0);
    EXPECT_EQ(ReadFileText(curlCopy), ReadFileText(cache));

    // Failures: an error status, a cut-off body, more than allowed. No file is left.
    host->SetMaxDownloadBytes(100000);
    for (const char* path : {"/missing", "/cut", "/files/d.zip"}) {
        SCOPED_TRACE(path);
        const size_t before = host->done.size();
        ASSERT_TRUE(host->StartDownload(server.WideUrl(path)));
        ASSERT_TRUE(PumpUntil([&] { return host->done.size() == before + 1; }));
        EXPECT_FALSE(host->done.back()->succeeded);
        EXPECT_FALSE(host->done.back()->error.empty());
        EXPECT_FALSE(fs::exists(host->done.back()->cacheFile.GetNativePath()));
    }

    // A link planted where the next cache file goes is not written through.
    const std::string lastName = Utf16ToUtf8(host->done.back()->cacheFile.GetFileName(false));
    const int next = std::atoi(lastName.c_str() + 9) + 1;
    const fs::path planted = cache.parent_path() / ("_dlcache_" + std::to_string(next) + ".bin");
    const fs::path victim = folder / "victim.txt";
    WriteFileText(victim, "keep");
    fs::create_symlink(victim, planted);
    EXPECT_FALSE(host->StartDownload(server.WideUrl("/files/d.zip")));
    EXPECT_EQ(ReadFileText(victim), "keep");
    fs::remove(planted);
    DestroyWindow(parent);
}

TEST_F(WebBrowserTest, HostGoesWhileADownloadRuns)
{
    LocalHttpServer server(TestFolder() / "www");
    ASSERT_TRUE(server.IsRunning());
    HWND parent = PaneParent();
    const auto started = std::chrono::steady_clock::now();
    std::string cachePath;
    {
        DownloadingControl pane;
        HWND window = parent;
        ASSERT_TRUE(pane.AttachToDialogItem(500, &window, 0));
        auto* host = static_cast<RecordingHost*>(pane.GetHost());
        ASSERT_TRUE(host->StartDownload(server.WideUrl("/slow")));
        ASSERT_TRUE(PumpUntil([&] { return !host->events.empty(); }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4)) << "cancelled, not waited out";
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg); // what the thread posted last goes nowhere
    DestroyWindow(parent);
}

} // namespace unity_WebBrowserTest
