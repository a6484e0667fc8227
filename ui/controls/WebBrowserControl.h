#pragma once
// The browser pane of the dialogs: the hint and help pages (local HTML files) and the store's
// pages. The control replaces a placeholder item of its dialog by a host window. On the desktop a
// web view (WebKit) shows every page there; elsewhere (headless, or where the view does not
// start) local pages are laid out and drawn by the program itself, and an address the pane cannot
// show gets a small page linking it. Links from a local page to http and https addresses open in
// the desktop's browser.
//
// The host can also run file downloads: each one on a thread of its own into a cache file
// "_dlcache_<n>.bin" of the user's private temporary folder (made exclusively, never through a
// link), reporting its begin, progress and end to the host's virtual operations on the user-
// interface thread. Only http and https are fetched; nothing downloaded is opened or run here. The
// host cancels and waits for its downloads before it goes.

#include "core/Event.h"
#include "core/FilePath.h"
#include "platform/serial/FdIo.h"
#include "platform/window/WindowTypes.h"
#include "ui/framework/Control.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nubo::web {
class HtmlPage;
class WebView;
} // namespace nubo::web

class CZR_WtlWebBrowserControl;

// One download as its host sees it.
class CZR_WtlWebBrowserDownloadProgress {
public:
    FilePath cacheFile;
    // The file name the server gave (Content-Disposition), reduced to a base name; empty when none.
    std::u16string serverFileName;
    std::u16string url;
    uint64_t bytesSoFar = 0;
    uint64_t bytesTotal = 0;
    // Set when the download ended: whether the whole body is in the cache file, and why not.
    bool succeeded = false;
    std::string error;
};

class CZR_WtlWebBrowserControl {
public:
    // Host flags: replace the placeholder item; run the downloads.
    static constexpr unsigned kReplacePlaceholder = 1;
    static constexpr unsigned kManageDownloads = 2;
    static constexpr uint64_t kMaxDownloadBytes = 2ull << 30;

    CZR_WtlWebBrowserControl();
    virtual ~CZR_WtlWebBrowserControl();
    CZR_WtlWebBrowserControl(const CZR_WtlWebBrowserControl&) = delete;
    CZR_WtlWebBrowserControl& operator=(const CZR_WtlWebBrowserControl&) = delete;

    // Makes the host window at the dialog item's place (destroying the item with flag 1).
    virtual bool Create(HWND dialog, int itemId, unsigned flags, DWORD style);
    // Starts a download of url (http or https) sending cookies; false when it cannot start (no
    // download management, another scheme, no cache file, no thread).
    virtual bool StartDownload(const std::u16string& url, const std::string& cookies = {});
    virtual void OnDownloadProgress(CZR_WtlWebBrowserDownloadProgress* download, uint64_t soFar, uint64_t total);
    virtual bool OnDownloadDone(CZR_WtlWebBrowserDownloadProgress* download);
    virtual void OnDownloadBegin(CZR_WtlWebBrowserDownloadProgress* download, uint64_t soFar, uint64_t total);

    // Shows the address: in the web view when there is one; otherwise a local page (file:) is laid
    // out here and anything else gets a page linking it.
    bool Navigate(const std::u16string& url);
    // Forgets the pages before the current one.
    void ClearBackHistory() { m_history.clear(); }
    // The page before the current one, and the one left by going back; false when there is none.
    bool GoBack();
    bool GoForward();
    // Whether the pane shows web pages itself (the web view runs). The view is made shortly after
    // the window is up; asking makes it now.
    bool IsWebViewAvailable();
    // Keyboard messages the dialog receives: those meant for the pane belong to the page. True
    // when the pane took the message; backspace, tab, the left and right arrows and delete are then
    // cleared from the record so nobody else acts on them. False without a web view.
    bool TranslateAccelerator(MSG* message);
    const std::u16string& GetTitle() const { return m_title; }

    // A page is loading from this address (after redirects; followed links included).
    TZR_Event<std::u16string> navigateEvent;
    // The page's title changed.
    TZR_Event<std::u16string> titleEvent;
    // A page finished loading; false when it failed.
    TZR_Event<bool> documentCompleteEvent;

    void SetMaxDownloadBytes(uint64_t bytes) { m_maxDownloadBytes = bytes; }
    HWND GetHostWindow() const { return m_hostWindow; }
    nubo::web::HtmlPage* GetPage() const { return m_page.get(); }
    const std::u16string& GetCurrentUrl() const { return m_currentUrl; }
    size_t GetDownloadCount() const { return m_downloads.size(); }
    // Follows a click at (x, y) of the host window: a local page is shown here, http and https
    // go to the desktop's browser. True when there was a link.
    bool FollowLinkAt(int x, int y);

    // Window procedure of the host window and of the hidden window the download threads post to.
    static LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct DOWNLOAD;
    static void RunDownload(DOWNLOAD* download, std::string cookies, uint64_t maxBytes);
    void Deliver(UINT message, DOWNLOAD* download);
    bool EnsureNotifyWindow();
    // Makes the web view that Create put off, and loads the address asked for meanwhile.
    void MakeView();

    std::vector<std::unique_ptr<DOWNLOAD>> m_downloads;
    HWND m_hostWindow = nullptr;
    HWND m_notifyWindow = nullptr;
    unsigned m_flags = 0;
    uint64_t m_maxDownloadBytes = kMaxDownloadBytes;
    std::unique_ptr<nubo::web::HtmlPage> m_page;
    std::unique_ptr<nubo::web::WebView> m_view;
    // The view is still to be made; m_pendingUrl is what it loads first.
    bool m_viewPending = false;
    std::u16string m_pendingUrl;
    std::u16string m_currentUrl;
    std::u16string m_title;
    std::vector<std::u16string> m_history;
    std::vector<std::u16string> m_forward;
    // Set while going back or forward: the step keeps the histories itself.
    bool m_stepping = false;
};

class CZR_WebBrowserControl : public CZR_Control {
public:
    CZR_WebBrowserControl() = default;
    ~CZR_WebBrowserControl() override;

    bool OnAttached() override;
    void GetClientRect(CZR_Rect& out) override;
    void GetRectInParent(CZR_Rect& out) override;
    // The placeholder is gone once the host stands in its place: place and size are the host's,
    // so a layout that records them (an anchor layout) stretches the pane and not nothing.
    bool GetWindowRect(CZR_Rect& out) override;
    void GetPosition(int& x, int& y) override;
    void SetRect(const CZR_Rect& rect) override;
    bool SetSize(int width, int height) override;
    bool Show(bool show) override;

    // Shows a local file.
    bool NavigateToFile(const FilePath& path);
    // Makes the host and sets the host flags (1 here; a store's browser adds downloads).
    virtual void CreateHost();

    CZR_WtlWebBrowserControl* GetHost() const { return m_host.get(); }
    unsigned GetHostFlags() const { return m_hostFlags; }

protected:
    std::unique_ptr<CZR_WtlWebBrowserControl> m_host;
    unsigned m_hostFlags = CZR_WtlWebBrowserControl::kReplacePlaceholder;
};
