// The only file that sees WebKit's headers.

#include "platform/web/WebView.h"

#include "platform/window/WindowBackend.h"

#include <webkit2/webkit2.h>

#include <cstring>

namespace nubo::web {

namespace {

constexpr const char* kImplKey = "nubo-web-view";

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
        WebKitWebContext* made = webkit_web_context_new_ephemeral();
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
    GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
    std::string header;
    for (GList* item = cookies; item; item = item->next) {
        auto* cookie = static_cast<SoupCookie*>(item->data);
        if (!header.empty())
            header += "; ";
        header += std::string(soup_cookie_get_name(cookie)) + "=" + soup_cookie_get_value(cookie);
    }
    g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    if (auto target = request->target.lock(); target && *target && (*target)->events.download)
        (*target)->events.download(request->uri, header);
}

void OnDownloadStarted(WebKitWebContext* context, WebKitDownload* download, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(webkit_download_get_web_view(download));
    if (!impl || !impl->events.download)
        return; // the view saves it itself
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    webkit_download_cancel(download);
    if (!uri || !IsWebAddress(uri))
        return;
    auto* pending = new CookieRequest{impl->self, uri};
    WebKitCookieManager* cookies =
        webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(context));
    webkit_cookie_manager_get_cookies(cookies, uri, nullptr, OnCookies, pending);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(view);
    if (!impl)
        return;
    const char* uri = webkit_web_view_get_uri(view);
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
    const char* title = webkit_web_view_get_title(view);
    if (impl && impl->events.titleChanged)
        impl->events.titleChanged(title ? title : "");
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    WebView::Impl* impl = WebView::Impl::Of(view);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri || !IsShownHere(uri)) {
        // mailto:, javascript: and the like go nowhere.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    const char* current = webkit_web_view_get_uri(view);
    const bool leavesLocalPage =
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
        HasScheme(current, "file") && IsWebAddress(uri);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || leavesLocalPage) {
        webkit_policy_decision_ignore(decision);
        if (IsWebAddress(uri) && impl && impl->events.outsideLink)
            impl->events.outsideLink(uri);
        return TRUE;
    }
    return FALSE;
}

void OnDestroyed(GtkWidget* widget, gpointer)
{
    if (WebView::Impl* impl = WebView::Impl::Of(WEBKIT_WEB_VIEW(widget)))
        impl->view = nullptr; // its window went first: nothing to load into any more
}

} // namespace

bool WebView::Available()
{
    return GetWindowBackend().CanHostNativeChildren();
}

std::unique_ptr<WebView> WebView::Create(HWND host, WebViewEvents events)
{
    if (!host || !Available())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->host = host;
    impl->events = std::move(events);
    impl->self = std::make_shared<Impl*>(impl.get());
    impl->widget = webkit_web_view_new_with_context(SharedContext());
    if (!impl->widget)
        return nullptr;
    g_object_ref_sink(impl->widget);
    impl->view = WEBKIT_WEB_VIEW(impl->widget);
    WebKitSettings* settings = webkit_web_view_get_settings(impl->view);
    // Drawn in software: the same on every display, also a virtual one without a GPU.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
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
        webkit_web_view_stop_loading(m_impl->view);
    GetWindowBackend().DetachNativeChild(m_impl->host);
    gtk_widget_destroy(m_impl->widget);
    g_object_unref(m_impl->widget);
}

bool WebView::LoadUri(const std::string& uri)
{
    if (!m_impl->view || !IsShownHere(uri.c_str()))
        return false;
    webkit_web_view_load_uri(m_impl->view, uri.c_str());
    return true;
}

std::string WebView::GetUri() const
{
    const char* uri = m_impl->view ? webkit_web_view_get_uri(m_impl->view) : nullptr;
    return uri ? uri : "";
}

std::string WebView::GetTitle() const
{
    const char* title = m_impl->view ? webkit_web_view_get_title(m_impl->view) : nullptr;
    return title ? title : "";
}

bool WebView::IsLoading() const
{
    return m_impl->view && webkit_web_view_is_loading(m_impl->view);
}

void WebView::Focus()
{
    if (m_impl->view)
        gtk_widget_grab_focus(m_impl->widget);
}

} // namespace nubo::web
