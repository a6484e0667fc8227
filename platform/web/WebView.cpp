// The only file that sees WebKit's headers. It takes their types and declarations only: the
// library itself is opened on first use.

#include "platform/web/WebView.h"

#include "platform/window/WindowBackend.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace nubo::web {

namespace {

constexpr const char* kImplKey = "nubo-web-view";

// WebKit and everything it pulls in (JavaScriptCore, GStreamer, some hundred libraries) would
// otherwise be loaded, relocated and initialised at every start, before the first window, for
// a browser that most sessions never open: the library is loaded when the first view is made.
#define NUBO_WEBKIT_CALLS(X) \
    X(soup_cookie_free) \
    X(soup_cookie_get_name) \
    X(soup_cookie_get_value) \
    X(webkit_cookie_manager_get_cookies) \
    X(webkit_cookie_manager_get_cookies_finish) \
    X(webkit_download_cancel) \
    X(webkit_download_get_request) \
    X(webkit_download_get_web_view) \
    X(webkit_navigation_action_get_navigation_type) \
    X(webkit_navigation_action_get_request) \
    X(webkit_navigation_policy_decision_get_navigation_action) \
    X(webkit_policy_decision_download) \
    X(webkit_policy_decision_ignore) \
    X(webkit_response_policy_decision_is_mime_type_supported) \
    X(webkit_settings_set_hardware_acceleration_policy) \
    X(webkit_uri_request_get_uri) \
    X(webkit_web_context_get_website_data_manager) \
    X(webkit_web_context_new_ephemeral) \
    X(webkit_web_view_get_settings) \
    X(webkit_web_view_get_title) \
    X(webkit_web_view_get_uri) \
    X(webkit_web_view_is_loading) \
    X(webkit_web_view_load_uri) \
    X(webkit_web_view_new_with_context) \
    X(webkit_web_view_stop_loading) \
    X(webkit_website_data_manager_get_cookie_manager)

struct WebKitCalls {
#define NUBO_WEBKIT_MEMBER(name) decltype(&::name) name = nullptr;
    NUBO_WEBKIT_CALLS(NUBO_WEBKIT_MEMBER)
#undef NUBO_WEBKIT_MEMBER
    bool loaded = false;
};

// Views draw in software (below) and GTK runs without GL: WebKit is told so before it looks,
// which it would otherwise report as a warning on every run. The switch is set while the program
// starts, before any thread exists: changing the environment while the print or network threads
// read it (CUPS and GLib do) can make them read freed memory.
[[maybe_unused]] const bool g_compositingSwitchSet = setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0) == 0;

WebKitCalls LoadWebKit()
{
    WebKitCalls calls;
    // Kept for the rest of the run: views and their callbacks live in it.
    void* library = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return calls;
    bool all = true;
#define NUBO_WEBKIT_RESOLVE(name) \
    calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    all = all && calls.name;
    NUBO_WEBKIT_CALLS(NUBO_WEBKIT_RESOLVE)
#undef NUBO_WEBKIT_RESOLVE
    calls.loaded = all;
    return calls;
}

// Loaded on the first call; every call after the first view exists finds it loaded.
const WebKitCalls& Kit()
{
    static const WebKitCalls calls = LoadWebKit();
    return calls;
}


bool HasScheme(const char* uri, const char* scheme)
{
    const size_t n = std::strlen(scheme);
    return uri && g_ascii_strncasecmp(uri, scheme, n) == 0 && uri[n] == ':';
}

bool IsWebAddress(const char* uri)
{
    return HasScheme(uri, "http") || HasScheme(uri, "https");
}

bool IsShownHere(const char* uri)
{
    return IsWebAddress(uri) || HasScheme(uri, "file") || HasScheme(uri, "about");
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);

// One private session for every view of the run: cookies live in memory and are shared between
// the views, as the store's pages expect.
WebKitWebContext* SharedContext()
{
    static WebKitWebContext* context = [] {
        WebKitWebContext* made = Kit().webkit_web_context_new_ephemeral();
        g_signal_connect(made, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
        return made;
    }();
    return context;
}

} // namespace

struct WebView::Impl {
    HWND host = nullptr;
    GtkWidget* widget = nullptr;
    WebKitWebView* view = nullptr;
    WebViewEvents events;
    bool failed = false;
    // Cookie look-ups finish later; they check this is still there.
    std::shared_ptr<Impl*> self;

    static Impl* Of(WebKitWebView* view)
    {
        return view ? static_cast<Impl*>(g_object_get_data(G_OBJECT(view), kImplKey)) : nullptr;
    }
};

namespace {

struct CookieRequest {
    std::weak_ptr<WebView::Impl*> target;
    std::string uri;
};

void OnCookies(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<CookieRequest> request(static_cast<CookieRequest*>(data));
    GList* cookies = Kit().webkit_cookie_manager_get_cookies_finish(reinterpret_cast<WebKitCookieManager*>(source), result, nullptr);
    std::string header;
    for (GList* item = cookies; item; item = item->next) {
        auto* cookie = static_cast<SoupCookie*>(item->data);
        if (!header.empty())
            header += "; ";
        header += std::string(Kit().soup_cookie_get_name(cookie)) + "=" + Kit().soup_cookie_get_value(cookie);
    }
    g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(Kit().soup_cookie_free));
    if (auto target = request->target.lock(); target && *target && (*target)->events.download)
        (*target)->events.download(request->uri, header);
}

void OnDownloadStarted(WebKitWebContext* context, WebKitDownload* download, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(Kit().webkit_download_get_web_view(download));
    if (!impl || !impl->events.download)
        return; // the view saves it itself
    WebKitURIRequest* request = Kit().webkit_download_get_request(download);
    const char* uri = request ? Kit().webkit_uri_request_get_uri(request) : nullptr;
    Kit().webkit_download_cancel(download);
    if (!uri || !IsWebAddress(uri))
        return;
    auto* pending = new CookieRequest{impl->self, uri};
    WebKitCookieManager* cookies =
        Kit().webkit_website_data_manager_get_cookie_manager(Kit().webkit_web_context_get_website_data_manager(context));
    Kit().webkit_cookie_manager_get_cookies(cookies, uri, nullptr, OnCookies, pending);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(view);
    if (!impl)
        return;
    const char* uri = Kit().webkit_web_view_get_uri(view);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        impl->failed = false;
        break;
    case WEBKIT_LOAD_COMMITTED:
        // Only now is the address the page's own (links followed and redirects done).
        if (impl->events.navigated)
            impl->events.navigated(uri ? uri : "");
        break;
    case WEBKIT_LOAD_FINISHED:
        if (impl->events.loadDone)
            impl->events.loadDone(!impl->failed);
        break;
    default:
        break;
    }
}

gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar*, GError*, gpointer)
{
    if (WebView::Impl* impl = WebView::Impl::Of(view))
        impl->failed = true;
    return FALSE; // the view's own error page
}

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(view);
    const char* title = Kit().webkit_web_view_get_title(view);
    if (impl && impl->events.titleChanged)
        impl->events.titleChanged(title ? title : "");
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(view);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = reinterpret_cast<WebKitResponsePolicyDecision*>(decision);
        if (!Kit().webkit_response_policy_decision_is_mime_type_supported(response)) {
            Kit().webkit_policy_decision_download(decision);
            return TRUE;
        }
        return FALSE;
    }
    auto* navigation = reinterpret_cast<WebKitNavigationPolicyDecision*>(decision);
    WebKitNavigationAction* action = Kit().webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = Kit().webkit_navigation_action_get_request(action);
    const char* uri = request ? Kit().webkit_uri_request_get_uri(request) : nullptr;
    if (!uri || !IsShownHere(uri)) {
        // mailto:, javascript: and the like go nowhere.
        Kit().webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    const char* current = Kit().webkit_web_view_get_uri(view);
    const bool leavesLocalPage =
        Kit().webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
        HasScheme(current, "file") && IsWebAddress(uri);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || leavesLocalPage) {
        Kit().webkit_policy_decision_ignore(decision);
        if (IsWebAddress(uri) && impl && impl->events.outsideLink)
            impl->events.outsideLink(uri);
        return TRUE;
    }
    return FALSE;
}

void OnDestroyed(GtkWidget* widget, gpointer)
{
    if (WebView::Impl* impl = WebView::Impl::Of(reinterpret_cast<WebKitWebView*>(widget)))
        impl->view = nullptr; // its window went first: nothing to load into any more
}

} // namespace

bool WebView::CanShow(const std::string& uri)
{
    return IsShownHere(uri.c_str());
}

bool WebView::Available()
{
    return GetWindowBackend().CanHostNativeChildren();
}

std::unique_ptr<WebView> WebView::Create(HWND host, WebViewEvents events)
{
    if (!host || !Available() || !Kit().loaded)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->host = host;
    impl->events = std::move(events);
    impl->self = std::make_shared<Impl*>(impl.get());
    impl->widget = Kit().webkit_web_view_new_with_context(SharedContext());
    if (!impl->widget)
        return nullptr;
    g_object_ref_sink(impl->widget);
    impl->view = reinterpret_cast<WebKitWebView*>(impl->widget);
    WebKitSettings* settings = Kit().webkit_web_view_get_settings(impl->view);
    // Drawn in software: the same on every display, also a virtual one without a GPU.
    Kit().webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_object_set_data(G_OBJECT(impl->widget), kImplKey, impl.get());
    g_signal_connect(impl->widget, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(impl->widget, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
    g_signal_connect(impl->widget, "notify::title", G_CALLBACK(OnTitle), nullptr);
    g_signal_connect(impl->widget, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(impl->widget, "destroy", G_CALLBACK(OnDestroyed), nullptr);
    if (!GetWindowBackend().AttachNativeChild(host, impl->widget)) {
        g_object_set_data(G_OBJECT(impl->widget), kImplKey, nullptr);
        gtk_widget_destroy(impl->widget);
        g_object_unref(impl->widget);
        return nullptr;
    }
    return std::unique_ptr<WebView>(new WebView(std::move(impl)));
}

WebView::WebView(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

WebView::~WebView()
{
    *m_impl->self = nullptr;
    g_object_set_data(G_OBJECT(m_impl->widget), kImplKey, nullptr);
    if (m_impl->view)
        Kit().webkit_web_view_stop_loading(m_impl->view);
    GetWindowBackend().DetachNativeChild(m_impl->host);
    gtk_widget_destroy(m_impl->widget);
    g_object_unref(m_impl->widget);
}

bool WebView::LoadUri(const std::string& uri)
{
    if (!m_impl->view || !IsShownHere(uri.c_str()))
        return false;
    Kit().webkit_web_view_load_uri(m_impl->view, uri.c_str());
    return true;
}

std::string WebView::GetUri() const
{
    const char* uri = m_impl->view ? Kit().webkit_web_view_get_uri(m_impl->view) : nullptr;
    return uri ? uri : "";
}

std::string WebView::GetTitle() const
{
    const char* title = m_impl->view ? Kit().webkit_web_view_get_title(m_impl->view) : nullptr;
    return title ? title : "";
}

bool WebView::IsLoading() const
{
    return m_impl->view && Kit().webkit_web_view_is_loading(m_impl->view);
}

void WebView::Focus()
{
    if (m_impl->view)
        gtk_widget_grab_focus(m_impl->widget);
}

} // namespace nubo::web
