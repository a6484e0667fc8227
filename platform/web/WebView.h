#pragma once
// A real web view (WebKitGTK) shown over a host window of ours by the desktop back end. It exists
// only where the back end hosts native children and WebKit starts; elsewhere (headless) callers
// keep to HtmlPage. Pages run in a private session: cookies live in memory only.

#include "platform/window/WindowTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace nubo::web {

struct WebViewEvents {
    // A page is loading from this address (after redirects; also a link the page followed).
    std::function<void(const std::string& uri)> navigated;
    std::function<void(const std::string& title)> titleChanged;
    // The load ended; false when it failed.
    std::function<void(bool ok)> loadDone;
    // Set: the view's own downloads are cancelled and their address, with the cookies the view
    // holds for it ("name=value; ..."), handed over here.
    std::function<void(const std::string& uri, const std::string& cookies)> download;
    // A link leaving the page for an address the view does not show itself (a clicked http or
    // https link on a local page, a new window); the caller decides (the desktop's browser).
    std::function<void(const std::string& uri)> outsideLink;
};

class WebView {
public:
    // Whether a view could be made now (a desktop that hosts native children).
    static bool Available();
    // The view over host; null when not available or WebKit does not start.
    static std::unique_ptr<WebView> Create(HWND host, WebViewEvents events);

    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Whether a view shows this address (file:, http:, https: or about:).
    static bool CanShow(const std::string& uri);
    // Loads file:, http: or https: addresses; false for anything else or a view already gone.
    bool LoadUri(const std::string& uri);
    std::string GetUri() const;
    std::string GetTitle() const;
    bool IsLoading() const;
    // Gives the view the keyboard.
    void Focus();

    struct Impl;

private:
    explicit WebView(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace nubo::web
