// The browser pane on the desktop: a WebKit view over the pane's host window shows a local page
// (its pixels on the screen), a link clicked in it by xdotool is followed with the navigation and
// title events, and with download management a download the view meets goes to the host's cache.

#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/core/LocalHttpServer.h"
#include "ui/controls/WebBrowserControl.h"

#include <filesystem>

namespace unity_WebViewDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// Upper limit, in milliseconds, for each wait on the view and for each child process.
constexpr int kWaitMs = 30000;

// A window with a placeholder item 500 where the pane goes.
HWND PaneParent()
{
    RegisterTestClass(u"WebPaneParent", DefWindowProcW, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HWND parent = CreateTestWindow(u"WebPaneParent", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300);
    // For a child window the menu argument carries its control id, so 500 is what
    // AttachToDialogItem looks for. The item covers 10 to 310 across and 10 to 210 down in the
    // parent, which makes (150, 100) a point inside the pane and (350, 250) one outside it.
    CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(500)), nullptr, nullptr);
    ShowWindow(parent, SW_SHOWNORMAL);
    return parent;
}

class DownloadingHost : public CZR_WtlWebBrowserControl {
public:
    bool OnDownloadDone(CZR_WtlWebBrowserDownloadProgress* d) override
    {
        done.push_back(d);
        return true;
    }
    std::vector<CZR_WtlWebBrowserDownloadProgress*> done;
};

// Puts a DownloadingHost in place of the usual host by overriding CreateHost, which also sets the
// flag that turns on download management. Host can downcast without a check because the object
// stored there is a DownloadingHost; it is called once the pane has been attached.
class StorePane : public CZR_WebBrowserControl {
public:
    void CreateHost() override
    {
        m_host = std::make_unique<DownloadingHost>();
        m_hostFlags = CZR_WtlWebBrowserControl::kReplacePlaceholder | CZR_WtlWebBrowserControl::kManageDownloads;
    }
    DownloadingHost* Host() const { return static_cast<DownloadingHost*>(GetHost()); }
};

} // namespace

// The steps share one pane and depend on their order: each starts from the page the one before it
// left showing, and the click point is worked out once and used for both links.
TEST(WebViewDesktop, ShowsALocalPageAndFollowsItsLink)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path folder = fs::path(PrivateFolder()) / "web page";
    fs::create_directories(folder);
    // The link is an empty block 400 pixels high, taller than the 200-pixel pane, so a click in
    // the middle of the view hits it while the green background stays visible through it.
    WriteFileText(
        folder / "first page.html",
        "<html><head><title>First page</title><style>body{margin:0;background:#00c000}"
        "a{display:block;width:100%;height:400px}</style></head><body><a href='next.html'></a></body></html>");
    WriteFileText(folder / "next.html", "<html><head><title>Next page</title></head>"
                                        "<body style='background:#0000c0'></body></html>");
    HWND parent = PaneParent();
    CZR_WebBrowserControl pane;
    HWND window = parent;
    ASSERT_TRUE(pane.AttachToDialogItem(500, &window, 0));
    CZR_WtlWebBrowserControl* host = pane.GetHost();
    ASSERT_NE(host, nullptr);
    if (!host->IsWebViewAvailable())
        GTEST_SKIP() << "the WebKit view did not start";
    std::vector<std::u16string> navigated, titles;
    std::vector<bool> completed;
    host->navigateEvent.Subscribe([&](std::u16string url) { navigated.push_back(url); });
    host->titleEvent.Subscribe([&](std::u16string title) { titles.push_back(title); });
    host->documentCompleteEvent.Subscribe([&](bool ok) { completed.push_back(ok); });

    ASSERT_TRUE(pane.NavigateToFile(PathOf(folder / "first page.html")));
    ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, kWaitMs)) << "the page never finished loading";
    EXPECT_TRUE(completed.front());
    ASSERT_FALSE(navigated.empty());
    EXPECT_EQ(Utf16ToUtf8(navigated.front()).substr(0, 7), "file://");
    EXPECT_NE(Utf16ToUtf8(navigated.front()).find("first%20page.html"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return host->GetTitle() == u"First page"; }, kWaitMs));
    HWND hostWindow = host->GetHostWindow();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixelOf(hostWindow, 150, 100) == RGB(0, 0xC0, 0); }, kWaitMs))
        << "the page's colour is not on the screen over the pane";
    EXPECT_EQ(ScreenPixelOf(parent, 350, 250), RGB(255, 255, 255)) << "the view stays inside the pane";

    // A click on the page's link: the view follows it and says so.
    POINT centre{150, 100};
    // xdotool moves the pointer in screen coordinates, so the middle of the 300 by 200 pane is
    // converted first.
    ClientToScreen(hostWindow, &centre);
    // Emptied so that the wait below is met by the linked page and not by the load already
    // recorded.
    completed.clear();
    ASSERT_EQ(
        RunChild({"xdotool", "mousemove", std::to_string(centre.x), std::to_string(centre.y), "click", "1"}, kWaitMs),
        0);
    ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, kWaitMs)) << "the link was not followed";
    EXPECT_NE(Utf16ToUtf8(host->GetCurrentUrl()).find("next.html"), std::string::npos);
    EXPECT_NE(Utf16ToUtf8(navigated.back()).find("next.html"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return !titles.empty() && titles.back() == u"Next page"; }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixelOf(hostWindow, 150, 100) == RGB(0, 0, 0xC0); }, kWaitMs));

    // A link of a local page to a web address goes to the desktop's browser (a stand-in here that
    // notes the address); the view stays where it was.
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    // printf writes the address without a line break, which lets the test compare the whole file
    // with it. The quotes round the output path are needed because the folder name has a space.
    WriteFileText(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + (folder / "opened.txt").string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    WriteFileText(folder / "out.html",
                  "<html><head><title>Out</title><style>body{margin:0}a{display:block;height:400px}"
                  "</style></head><body><a href='https://example.invalid/store'></a></body></html>");
    completed.clear();
    ASSERT_TRUE(host->Navigate(u"file://" + PathOf(folder / "out.html").GetString()));
    ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, kWaitMs));
    // Counted after out.html has finished loading, so an increase found later points to the click.
    const size_t navigations = navigated.size();
    ASSERT_EQ(
        RunChild({"xdotool", "mousemove", std::to_string(centre.x), std::to_string(centre.y), "click", "1"}, kWaitMs),
        0);
    // The stand-in is started and left to run: its file exists before the address is written.
    EXPECT_TRUE(PumpUntil(
        [&] {
            // file_size with an error code returns the largest value when the file is missing,
            // which also passes the test for more than zero; the error check rules that case out.
            std::error_code error;
            return fs::file_size(folder / "opened.txt", error) > 0 && !error;
        },
        kWaitMs));
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(ReadFileText(folder / "opened.txt"), "https://example.invalid/store");
    EXPECT_EQ(navigated.size(), navigations) << "the view did not go there itself";
    EXPECT_NE(Utf16ToUtf8(host->GetCurrentUrl()).find("out.html"), std::string::npos);
    // Back to the blue page, whose colour the check after Show(true) waits for.
    ASSERT_TRUE(host->Navigate(u"file://" + PathOf(folder / "next.html").GetString()));

    // Hidden with its pane, and back.
    pane.Show(false);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixelOf(parent, 150, 100) == RGB(255, 255, 255); }, kWaitMs));
    pane.Show(true);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixelOf(hostWindow, 150, 100) == RGB(0, 0, 0xC0); }, kWaitMs));

    // The keys the dialog hands over belong to the page; a backspace is cleared for everybody else.
    MSG key{hostWindow, WM_KEYDOWN, VK_BACK, 0, 0, {}};
    EXPECT_TRUE(host->TranslateAccelerator(&key));
    // The call edits the message in place: WM_KEYDOWN becomes 0, which is WM_NULL, so whoever
    // handles the same MSG next finds no key.
    EXPECT_EQ(key.message, 0u);
    MSG other{parent, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_FALSE(host->TranslateAccelerator(&other)) << "not the pane's";
    DestroyWindow(parent);
}

TEST(WebViewDesktop, TheViewsDownloadsGoToTheHost)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path folder = fs::path(PrivateFolder()) / "web server";
    LocalHttpServer server(folder);
    ASSERT_TRUE(server.IsRunning());
    std::string body;
    // 7 and 256 share no factor, so the bytes run through all 256 values before repeating: 0, 7,
    // 14, and at i = 37 the product 259 wraps to 3. Zeros and high bytes are therefore in the
    // file, and a copy that treated it as text would differ.
    for (int i = 0; i < 5000; ++i)
        body += static_cast<char>(i * 7);
    WriteFileText(folder / "d.zip", body);

    HWND parent = PaneParent();
    StorePane pane;
    HWND window = parent;
    ASSERT_TRUE(pane.AttachToDialogItem(500, &window, 0));
    DownloadingHost* host = pane.Host();
    if (!host->IsWebViewAvailable())
        GTEST_SKIP() << "the WebKit view did not start";
    std::vector<bool> completed;
    host->documentCompleteEvent.Subscribe([&](bool ok) { completed.push_back(ok); });
    ASSERT_TRUE(host->Navigate(server.WideUrl("/page")));
    ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return host->GetTitle() == u"Store page"; }, kWaitMs));

    // The escapes decode to attachment; filename="design.zip". The path ends in d.zip, so the name
    // checked below shows that the suggested name won over the one in the path.
    ASSERT_TRUE(host->Navigate(server.WideUrl("/files/d.zip?cd=attachment;%20filename=%22design.zip%22")));
    ASSERT_TRUE(PumpUntil([&] { return !host->done.empty(); }, kWaitMs)) << "the download never reached the host";
    CZR_WtlWebBrowserDownloadProgress* d = host->done.front();
    EXPECT_TRUE(d->succeeded) << d->error;
    EXPECT_EQ(d->serverFileName, u"design.zip");
    EXPECT_EQ(ReadFileText(d->cacheFile.GetNativePath()), body);
    EXPECT_EQ(host->GetDownloadCount(), 1u);
    DestroyWindow(parent);
}

TEST(WebViewDesktop, APageAskedForBeforeTheViewIsMadeIsTheFirstItShows)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path folder = fs::path(PrivateFolder()) / "early page";
    fs::create_directories(folder);
    WriteFileText(folder / "early.html", "<html><head><title>Early page</title></head>"
                                         "<body style='margin:0;background:#c00000'></body></html>");
    HWND parent = PaneParent();
    CZR_WebBrowserControl pane;
    HWND window = parent;
    ASSERT_TRUE(pane.AttachToDialogItem(500, &window, 0));
    CZR_WtlWebBrowserControl* host = pane.GetHost();
    ASSERT_NE(host, nullptr);
    std::vector<bool> completed;
    // Subscribed before the page is asked for, so its completion cannot be missed.
    host->documentCompleteEvent.Subscribe([&](bool ok) { completed.push_back(ok); });
    // Asked for at once, as the main window's hints are while the window is built: the view
    // comes a little later and loads it then.
    ASSERT_TRUE(pane.NavigateToFile(PathOf(folder / "early.html")));
    // The test has pumped no messages since the request, so the address must be reported without
    // waiting for the load.
    EXPECT_NE(Utf16ToUtf8(host->GetCurrentUrl()).find("early.html"), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, kWaitMs)) << "the page never finished loading";
    EXPECT_TRUE(completed.front());
    EXPECT_TRUE(PumpUntil([&] { return host->GetTitle() == u"Early page"; }, kWaitMs));
    // Only the pixel check depends on the view being there; address, completion and title are
    // checked either way.
    if (host->IsWebViewAvailable()) {
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixelOf(host->GetHostWindow(), 150, 100) == RGB(0xC0, 0, 0); },
                              kWaitMs));
    }
    // Nothing was put before it in the history.
    EXPECT_FALSE(host->GoBack());
    DestroyWindow(parent);
}

} // namespace unity_WebViewDesktopTest
