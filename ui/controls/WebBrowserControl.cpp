/*
 * Hosts a browser pane in a dialog and runs file downloads for it. Navigation has two routes: a
 * web view made after a short delay, or an HtmlPage that the host window paints itself; both share
 * the current address, the two history lists and the events. Downloads run on worker threads that
 * write to their records and post messages to a hidden window, whose procedure passes them to the
 * virtual download operations on the user-interface thread. The dialog control at the end creates
 * the host when it is attached, and from then on forwards geometry and visibility to the host
 * window.
 */
#include "ui/controls/WebBrowserControl.h"

#include "core/TextConversion.h"
#include "platform/net/HttpClient.h"
#include "platform/system/FileSystem.h"
#include "platform/system/OutputFile.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "ui/framework/WebAddress.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>
#include <cstring>

namespace {

constexpr const char16_t* kHostClass = u"NUBO_WEBHOST";
// The three download messages carry the address of the DOWNLOAD record in lParam; HostProc casts
// it back.
constexpr UINT kDownloadBegin = WM_APP + 0x122;
constexpr UINT kDownloadProgress = WM_APP + 0x123;
constexpr UINT kDownloadDone = WM_APP + 0x124;
// The host window's timer that makes the web view once the window is up and painted: a view made
// at once would keep the desktop from drawing the new window while WebKit loads.
constexpr UINT_PTR kMakeViewTimer = 0x5EB;
constexpr UINT kMakeViewDelayMs = 500;

// Cache files are numbered for the whole run, from 1.
int g_downloadCounter = 1;

// The host windows and the hidden notify windows share this class. It is looked up first because
// registering the same name twice fails, and this runs for each pane.
bool RegisterHostClass()
{
    WNDCLASSEXW existing;
    if (GetClassInfoExW(nullptr, kHostClass, &existing))
        return true;
    WNDCLASSEXW wc;
    wc.lpfnWndProc = &CZR_WtlWebBrowserControl::HostProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    return RegisterClassExW(&wc) != 0;
}

// Compares from the start of the text and is case-sensitive. It decides both which links go to the
// desktop's browser and which addresses may be downloaded.
bool IsWebAddress(const std::u16string& url)
{
    return url.rfind(u"http://", 0) == 0 || url.rfind(u"https://", 0) == 0;
}

// The quote is escaped as well because Navigate puts the result inside an href attribute, not just
// in text.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A file: address of an absolute path, with every byte outside the plain set escaped.
std::string FileUri(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "file://";
    // Works on the UTF-8 bytes, unsigned so that c >> 4 stays within 0 to 15: a space (0x20)
    // becomes %20, and é (bytes C3 A9) becomes %C3%A9.
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The path of a "file://" or old "file:\\" address; empty for other addresses.
std::u16string LocalPathOf(const std::u16string& url)
{
    if (url.rfind(u"file:", 0) != 0)
        return {};
    std::u16string path = url.substr(5);
    while (path.size() > 1 && (path[0] == u'/' || path[0] == u'\\') && (path[1] == u'/' || path[1] == u'\\'))
        path.erase(0, 1);
    return path;
}

std::string FolderOf(const std::string& path)
{
    // The slash itself is cut off, so "/a.html" gives an empty folder; FollowLinkAt puts a slash
    // back when it joins the parts.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

// One download, shared by its worker thread and the user-interface thread. Posted messages hold
// its bare address, so the record stays in m_downloads until the host is destroyed, even after the
// download has ended.
struct CZR_WtlWebBrowserControl::DOWNLOAD {
    std::thread thread;
    std::u16string url;
    CZR_WtlWebBrowserControl* host = nullptr;
    CZR_WtlWebBrowserDownloadProgress progress;
    nubo::system::OutputFile file;
    std::string path;
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> soFar{0};
    std::atomic<uint64_t> total{0};
    // True while a progress message is waiting in the queue, which keeps a fast download from
    // flooding it: RunDownload sets it and Deliver clears it.
    std::atomic<bool> progressPending{false};
    HWND notify = nullptr;
};

CZR_WtlWebBrowserControl::CZR_WtlWebBrowserControl() : m_page(std::make_unique<nubo::web::HtmlPage>()) {}

CZR_WtlWebBrowserControl::~CZR_WtlWebBrowserControl()
{
    m_view.reset(); // off the host window before that goes
    // Threads call back through the notify window: they end before it and the host go.
    for (auto& download : m_downloads)
        download->cancel = true;
    // Every download was told to stop before the first join, so the waits overlap instead of
    // adding up.
    for (auto& download : m_downloads)
        if (download->thread.joinable())
            download->thread.join();
    if (m_notifyWindow && IsWindow(m_notifyWindow))
        DestroyWindow(m_notifyWindow);
    // The dialog may have destroyed its child window already, hence the IsWindow test. Clearing
    // the user data first keeps messages sent during the destruction from reaching this
    // half-destroyed object.
    if (m_hostWindow && IsWindow(m_hostWindow)) {
        SetWindowLongPtrW(m_hostWindow, GWLP_USERDATA, 0);
        DestroyWindow(m_hostWindow);
    }
}

// Measures the placeholder before destroying it, since its rectangle is the only source of the
// pane's place and size. The screen corner is converted because a child window is placed in its
// parent's client coordinates.
bool CZR_WtlWebBrowserControl::Create(HWND dialog, int itemId, unsigned flags, DWORD style)
{
    HWND item = GetDlgItem(dialog, itemId);
    if (!item || !RegisterHostClass())
        return false;
    m_flags = flags;
    RECT rect{};
    GetWindowRect(item, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (flags & kReplacePlaceholder)
        DestroyWindow(item);
    m_hostWindow = CreateWindowExW(0, kHostClass, u"", style, corner.x, corner.y, width, height, dialog, nullptr,
                                   nullptr, nullptr);
    if (!m_hostWindow)
        return false;
    // HostProc finds its object through this value; messages sent during CreateWindowExW still see
    // null and are handled without a host.
    SetWindowLongPtrW(m_hostWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // WebKit loads some hundred libraries and starts two processes: a window that holds a pane
    // (the main window's hints) comes up and is drawn first, and the view follows.
    if (nubo::web::WebView::Available()) {
        m_viewPending = true;
        // Without a timer nothing would call back later, so the view is made at once.
        if (!SetTimer(m_hostWindow, kMakeViewTimer, kMakeViewDelayMs, nullptr))
            MakeView();
    }
    return true;
}

// Reached from the timer, from IsWebViewAvailable, or from Create when no timer could be set. The
// pending flag is cleared before anything else, so the work is tried once, whether or not a view
// results.
void CZR_WtlWebBrowserControl::MakeView()
{
    if (!m_viewPending)
        return;
    m_viewPending = false;
    if (!m_hostWindow || !IsWindow(m_hostWindow))
        return;
    // IsWebViewAvailable can get here before the timer fires.
    KillTimer(m_hostWindow, kMakeViewTimer);
    nubo::web::WebViewEvents events;
    // The callbacks capture this; the destructor therefore drops the view before any other member.
    events.navigated = [this](const std::string& uri) {
        m_currentUrl = Utf8ToUtf16(uri);
        navigateEvent.Fire(m_currentUrl);
    };
    events.titleChanged = [this](const std::string& title) {
        m_title = Utf8ToUtf16(title);
        titleEvent.Fire(m_title);
    };
    events.loadDone = [this](bool ok) { documentCompleteEvent.Fire(ok); };
    events.outsideLink = [this](const std::string& uri) { OpenWebAddress(m_hostWindow, Utf8ToUtf16(uri)); };
    if (m_flags & kManageDownloads)
        events.download = [this](const std::string& uri, const std::string& cookies) {
            StartDownload(Utf8ToUtf16(uri), cookies);
        };
    // Without a view the pane draws local pages itself.
    m_view = nubo::web::WebView::Create(m_hostWindow, std::move(events));
    const std::u16string pending = std::move(m_pendingUrl);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    m_pendingUrl.clear();
    if (pending.empty())
        return;
    // Its history entry was made when it was asked for.
    m_stepping = true;
    (void)Navigate(pending);
    m_stepping = false;
}

// MakeView returns at once when the view was already tried, so repeated calls cost nothing.
bool CZR_WtlWebBrowserControl::IsWebViewAvailable()
{
    MakeView();
    return m_view != nullptr;
}

// Takes key messages for the host window or a window inside it, and only while a view exists.
// Other messages are left to the dialog.
bool CZR_WtlWebBrowserControl::TranslateAccelerator(MSG* message)
{
    if (!m_view || !message || message->message < WM_KEYFIRST || message->message > WM_KEYLAST)
        return false;
    if (message->hwnd != m_hostWindow && !IsChild(m_hostWindow, message->hwnd))
        return false;
    // The view reads the keyboard from the desktop itself; it wants the keys while it is focused.
    m_view->Focus();
    // Only the key-down record of these keys is blanked. For other keys the result is true as
    // well, but the record stays as it was.
    if (message->message == WM_KEYDOWN) {
        switch (message->wParam) {
        case VK_BACK:
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_DELETE:
            *message = MSG{};
            break;
        default:
            break;
        }
    }
    return true;
}

// With a view, or one still to come, the address is loaded or checked with CanShow, and a refusal
// returns false with history and current address untouched. Otherwise the pane lays out the page
// itself and returns true, even when all it can show is the page with the link.
bool CZR_WtlWebBrowserControl::Navigate(const std::u16string& url)
{
    const std::u16string localPath = LocalPathOf(url);
    if (m_view || m_viewPending) {
        const std::string address = localPath.empty() ? Utf16ToUtf8(url) : FileUri(FilePath(localPath).GetNativePath());
        if (m_view ? !m_view->LoadUri(address) : !nubo::web::WebView::CanShow(address))
            return false;
        // A new address puts the one being left on the back list and empties the forward list.
        // Visiting A, B, then C leaves A and B in m_history and C as current.
        if (!m_stepping && !m_currentUrl.empty()) {
            m_history.push_back(m_currentUrl);
            m_forward.clear();
        }
        // A view still to be made shows this address first; the view's own reports follow.
        if (m_viewPending)
            m_pendingUrl = url;
        // When a live view loads a new address, m_currentUrl is left to its navigated report,
        // which gives the address really reached. During a step it is set here directly.
        if (m_stepping || m_viewPending)
            m_currentUrl = url;
        return true;
    }
    bool shown = false;
    // A local file that fails to load falls through to the link page below, just like a web
    // address.
    if (!localPath.empty())
        shown = m_page->LoadFile(FilePath(localPath).GetNativePath());
    if (!shown) {
        // What the pane cannot lay out itself is offered to the desktop's browser.
        const std::string address = EscapeHtml(Utf16ToUtf8(url));
        m_page->Load("<html><head><title>" + address +
                         "</title></head><body><p>This page opens in your web browser:</p><p><a href=\"" + address +
                         "\">" + address + "</a></p></body></html>",
                     std::string());
    }
    if (!m_stepping && !m_currentUrl.empty()) {
        m_history.push_back(m_currentUrl);
        m_forward.clear();
    }
    m_currentUrl = url;
    // This size serves when there is no host window yet; SetSize lays the page out again once the
    // real width is known.
    RECT client{0, 0, 600, 400};
    if (m_hostWindow)
        GetClientRect(m_hostWindow, &client);
    m_page->Layout(std::max<int>(client.right, 1));
    if (m_hostWindow)
        InvalidateRect(m_hostWindow, nullptr, TRUE);
    // The pane's own pages raise the same events as the view, but before Navigate returns. The
    // completion event carries false for the link page.
    navigateEvent.Fire(m_currentUrl);
    m_title = Utf8ToUtf16(m_page->GetTitle());
    titleEvent.Fire(m_title);
    documentCompleteEvent.Fire(shown);
    return true;
}

// m_stepping stops Navigate from adding to the back list and clearing the forward list. The lists
// change only after it succeeds, so a failed step loses nothing. With A and B in m_history and C
// current, going back shows B, leaves A behind it and puts C on m_forward.
bool CZR_WtlWebBrowserControl::GoBack()
{
    if (m_history.empty())
        return false;
    const std::u16string target = m_history.back();
    const std::u16string current = m_currentUrl;
    m_stepping = true;
    const bool shown = Navigate(target);
    m_stepping = false;
    if (!shown)
        return false;
    m_history.pop_back();
    if (!current.empty())
        m_forward.push_back(current);
    return true;
}

// The mirror of GoBack: after stepping from C back to B, this shows C again, takes it off
// m_forward and puts B back on m_history.
bool CZR_WtlWebBrowserControl::GoForward()
{
    if (m_forward.empty())
        return false;
    const std::u16string target = m_forward.back();
    const std::u16string current = m_currentUrl;
    m_stepping = true;
    const bool shown = Navigate(target);
    m_stepping = false;
    if (!shown)
        return false;
    m_forward.pop_back();
    if (!current.empty())
        m_history.push_back(current);
    return true;
}

// Asks the pane's own page what lies at the point, so it serves the pages drawn here; clicks
// inside a web view are reported through outsideLink.
bool CZR_WtlWebBrowserControl::FollowLinkAt(int x, int y)
{
    const std::string link = m_page->LinkAt(x, y);
    if (link.empty())
        return false;
    const std::u16string target = Utf8ToUtf16(link);
    if (IsWebAddress(target)) {
        OpenWebAddress(m_hostWindow, target);
        return true;
    }
    if (target.rfind(u"file:", 0) == 0)
        return Navigate(target);
    // Any other scheme (mailto:, javascript: ...) is not followed.
    const size_t colon = target.find(u':');
    // A colon before the first slash marks a scheme. "mailto:x" has no slash, so find gives npos
    // and the link is refused; "a/b:c" has its slash first and counts as a relative path.
    if (colon != std::u16string::npos && colon < target.find(u'/'))
        return false;
    // A page beside the current one.
    std::u16string current = m_currentUrl.rfind(u"file:", 0) == 0 ? m_currentUrl.substr(5) : std::u16string();
    while (current.size() > 1 && current[0] == u'/' && current[1] == u'/')
        current.erase(0, 1);
    if (current.empty())
        return false;
    return Navigate(u"file://" + Utf8ToUtf16(FolderOf(Utf16ToUtf8(current))) + u"/" + target);
}

// Serves two kinds of window with one class, so each case compares hwnd with the host's own
// handles before acting. The host is null before the user data is set and after the destructor has
// cleared it.
LRESULT CZR_WtlWebBrowserControl::HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* host = reinterpret_cast<CZR_WtlWebBrowserControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even without a host: they validate the region, and without
        // them WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &paint);
        if (host && hwnd == host->m_hostWindow) {
            RECT client{};
            GetClientRect(hwnd, &client);
            if (cairo_t* cr = GetDCCairoContext(dc)) {
                cairo_save(cr);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_rectangle(cr, 0, 0, client.right, client.bottom);
                cairo_fill(cr);
                host->m_page->Draw(cr, 0, 0, client.right, client.bottom);
                cairo_restore(cr);
            }
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONUP:
        if (host && hwnd == host->m_hostWindow)
            host->FollowLinkAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kMakeViewTimer) {
            // A window timer repeats until it is killed, and the view is to be made once.
            KillTimer(hwnd, kMakeViewTimer);
            if (host && hwnd == host->m_hostWindow)
                host->MakeView();
        }
        return 0;
    case kDownloadBegin:
    case kDownloadProgress:
    case kDownloadDone:
        if (host && hwnd == host->m_notifyWindow)
            host->Deliver(message, reinterpret_cast<DOWNLOAD*>(lParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Makes the window on the first download and keeps it for later ones. It has no parent and is not
// visible, and since it is created on the calling thread, messages posted by the workers are
// handled there.
bool CZR_WtlWebBrowserControl::EnsureNotifyWindow()
{
    if (m_notifyWindow)
        return true;
    if (!RegisterHostClass())
        return false;
    m_notifyWindow = CreateWindowExW(0, kHostClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!m_notifyWindow)
        return false;
    SetWindowLongPtrW(m_notifyWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void CZR_WtlWebBrowserControl::Deliver(UINT message, DOWNLOAD* download)
{
    CZR_WtlWebBrowserDownloadProgress* progress = &download->progress;
    // Cleared before the counters are read. If a worker updates them after this point, it posts a
    // new message; clearing afterwards could swallow the latest count.
    if (message == kDownloadProgress)
        download->progressPending = false;
    // The atomic counters are copied into the plain record that the virtual operations receive, so
    // those need not deal with the worker's fields.
    progress->bytesSoFar = download->soFar;
    progress->bytesTotal = download->total;
    if (message == kDownloadBegin)
        OnDownloadBegin(progress, progress->bytesSoFar, progress->bytesTotal);
    else if (message == kDownloadProgress)
        OnDownloadProgress(progress, progress->bytesSoFar, progress->bytesTotal);
    else
        OnDownloadDone(progress);
}

// Each condition that can refuse the download is checked before the thread starts, and the record
// joins m_downloads only once its thread runs, so the destructor has a thread to join for each
// entry.
bool CZR_WtlWebBrowserControl::StartDownload(const std::u16string& url, const std::string& cookies)
{
    if (!(m_flags & kManageDownloads) || !IsWebAddress(url) || !EnsureNotifyWindow())
        return false;
    auto download = std::make_unique<DOWNLOAD>();
    download->url = url;
    download->host = this;
    download->notify = m_notifyWindow;
    download->progress.url = url;
    // The number is used up even when a later step fails, so the next attempt gets a different
    // file name.
    const std::u16string name = u"_dlcache_" + WideFromAscii(std::to_string(g_downloadCounter++)) + u".bin";
    if (!download->progress.cacheFile.SetInTempFolder(name.c_str(), false))
        return false;
    download->path = download->progress.cacheFile.GetNativePath();
    // Made here and now, never through a link or over a file someone put there first.
    if (download->file.Create(download->path, 0600) != 0)
        return false;
    // The bare pointer stays valid when the unique_ptr moves into the vector, because the record
    // itself does not move.
    DOWNLOAD* record = download.get();
    try {
        // std::thread copies the cookies, so the caller's string need not outlive this call. It
        // throws when no thread can be started; the new file is then closed and removed.
        record->thread = std::thread(&CZR_WtlWebBrowserControl::RunDownload, record, cookies, m_maxDownloadBytes);
    } catch (...) {
        (void)record->file.Close();
        (void)nubo::system::RemoveFile(record->path);
        return false;
    }
    m_downloads.push_back(std::move(download));
    return true;
}

// Runs on the worker thread and talks to the host only by filling the record and posting messages.
// Each value is stored before the message that announces it.
void CZR_WtlWebBrowserControl::RunDownload(DOWNLOAD* d, std::string cookies, uint64_t maxBytes)
{
    nubo::net::HttpResult result;
    nubo::net::HttpOptions options;
    options.maxBytes = maxBytes;
    // Six hours, as 21,600,000 milliseconds.
    options.totalTimeoutMs = 6 * 3600 * 1000;
    options.cookies = std::move(cookies);
    // The destructor sets this flag, so its join does not have to wait for the whole transfer.
    options.cancel = &d->cancel;
    options.onBegin = [&](uint64_t expected) {
        d->total = expected;
        d->progress.serverFileName = Utf8ToUtf16(nubo::net::DispositionFileName(result.contentDisposition));
        PostMessageW(d->notify, kDownloadBegin, 0, reinterpret_cast<LPARAM>(d));
    };
    options.onProgress = [&](uint64_t soFar, uint64_t expected) {
        d->soFar = soFar;
        d->total = expected;
        // exchange returns the old value, so a message is posted only when none is waiting. If
        // three reports arrive before the window handles the first message, one message goes out
        // and shows the third count.
        if (!d->progressPending.exchange(true))
            PostMessageW(d->notify, kDownloadProgress, 0, reinterpret_cast<LPARAM>(d));
    };
    bool ok = nubo::net::HttpDownloadToFd(Utf16ToUtf8(d->url), d->file.GetDescriptor(), options, result);
    // Sync and Close can still report a write error after the transfer itself went well, so both
    // count towards success. Close runs in either case.
    if (ok && d->file.Sync() != 0)
        ok = false;
    if (d->file.Close() != 0)
        ok = false;
    if (!ok)
        (void)nubo::system::RemoveFile(d->path); // a part of a file is no file
    d->progress.succeeded = ok;
    // When the transfer worked but Sync or Close failed, the result holds no reason, so a fixed
    // text stands in.
    d->progress.error = ok ? std::string() : (result.error.empty() ? "the file could not be written" : result.error);
    // The worker's last use of the record; the outcome above must be complete by now, as the other
    // thread reads it from here on.
    PostMessageW(d->notify, kDownloadDone, 0, reinterpret_cast<LPARAM>(d));
}

// The three download operations do nothing by default; a derived host overrides those it needs.
void CZR_WtlWebBrowserControl::OnDownloadProgress(CZR_WtlWebBrowserDownloadProgress*, uint64_t, uint64_t) {}

bool CZR_WtlWebBrowserControl::OnDownloadDone(CZR_WtlWebBrowserDownloadProgress*)
{
    return false;
}

void CZR_WtlWebBrowserControl::OnDownloadBegin(CZR_WtlWebBrowserDownloadProgress*, uint64_t, uint64_t) {}

CZR_WebBrowserControl::~CZR_WebBrowserControl()
{
    m_host.reset();
}

void CZR_WebBrowserControl::CreateHost()
{
    m_host = std::make_unique<CZR_WtlWebBrowserControl>();
    m_hostFlags = CZR_WtlWebBrowserControl::kReplacePlaceholder;
}

// CreateHost is virtual and runs first, so a derived control can choose both the kind of host and
// the flags that Create then receives.
bool CZR_WebBrowserControl::OnAttached()
{
    CreateHost();
    if (!m_host->Create(m_parentWindow, m_controlId, m_hostFlags, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN)) {
        m_host.reset();
        return false;
    }
    // The base class must not go on using the handle of a destroyed window. From here on the
    // overrides below answer with the host window.
    if (m_hostFlags & CZR_WtlWebBrowserControl::kReplacePlaceholder)
        m_window = nullptr; // the placeholder is gone
    return true;
}

// The path goes in unescaped; Navigate strips the prefix again and escapes the path itself when a
// view is to load it.
bool CZR_WebBrowserControl::NavigateToFile(const FilePath& path)
{
    if (!m_host)
        return false;
    return m_host->Navigate(u"file://" + path.GetString());
}

void CZR_WebBrowserControl::GetClientRect(CZR_Rect& out)
{
    if (!m_host || !m_host->GetHostWindow()) {
        CZR_Control::GetClientRect(out);
        return;
    }
    RECT r{};
    ::GetClientRect(m_host->GetHostWindow(), &r);
    out = CZR_Rect{r.left, r.top, r.right, r.bottom};
}

// Converts both screen corners to the parent's client area. With that area starting at (100, 200)
// on screen, a host at (110, 220) to (410, 420) gives (10, 20) to (310, 220).
void CZR_WebBrowserControl::GetRectInParent(CZR_Rect& out)
{
    if (!m_host || !m_host->GetHostWindow()) {
        CZR_Control::GetRectInParent(out);
        return;
    }
    RECT r{};
    ::GetWindowRect(m_host->GetHostWindow(), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(m_parentWindow, &a);
    ScreenToClient(m_parentWindow, &b);
    out = CZR_Rect(a.x, a.y, b.x, b.y);
}

bool CZR_WebBrowserControl::GetWindowRect(CZR_Rect& out)
{
    if (!m_host || !m_host->GetHostWindow())
        return CZR_Control::GetWindowRect(out);
    RECT r{};
    if (!::GetWindowRect(m_host->GetHostWindow(), &r))
        return false;
    out = CZR_Rect{r.left, r.top, r.right, r.bottom};
    return true;
}

void CZR_WebBrowserControl::GetPosition(int& x, int& y)
{
    if (!m_host || !m_host->GetHostWindow()) {
        CZR_Control::GetPosition(x, y);
        return;
    }
    CZR_Rect r;
    GetRectInParent(r);
    x = r.left;
    y = r.top;
}

void CZR_WebBrowserControl::SetRect(const CZR_Rect& rect)
{
    if (!m_host || !m_host->GetHostWindow()) {
        CZR_Control::SetRect(rect);
        return;
    }
    CZR_Rect now;
    GetRectInParent(now);
    // The window is moved only when its corner changes, while the size always goes through
    // SetSize, which also lays the page out again.
    if (now.left != rect.left || now.top != rect.top)
        SetWindowPos(m_host->GetHostWindow(), nullptr, rect.left, rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

bool CZR_WebBrowserControl::SetSize(int width, int height)
{
    if (!m_host || !m_host->GetHostWindow())
        return CZR_Control::SetSize(width, height);
    SetWindowPos(m_host->GetHostWindow(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The pane's own page wraps to the width, so a loaded one needs a new layout. The width is
    // kept at 1 or more because a shrinking dialog can ask for 0 or less.
    if (m_host->GetPage()->IsLoaded())
        m_host->GetPage()->Layout(std::max(width, 1));
    return true;
}

bool CZR_WebBrowserControl::Show(bool show)
{
    if (!m_host || !m_host->GetHostWindow())
        return CZR_Control::Show(show);
    // ShowWindow reports whether the window was visible before, not success, so its result is not
    // passed on.
    ShowWindow(m_host->GetHostWindow(), show ? SW_SHOW : SW_HIDE);
    return true;
}
