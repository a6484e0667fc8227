#pragma once
// A page of HTML laid out by litehtml and drawn with cairo and Pango, so the program's own panes
// (hint pages, help text, the store's fallback page) show HTML on every back end, headless too.
// Only local files are read (style sheets and PNG pictures beside the page); nothing is fetched
// from the network and no script runs.

#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace nubo::web {

class HtmlPage {
public:
    HtmlPage();
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // Parses the page (UTF-8); relative references are looked up in baseFolder. False when
    // nothing could be made of it.
    bool Load(const std::string& html, const std::string& baseFolder);
    // The page in a local file, at most 16 MB.
    bool LoadFile(const std::string& path);
    bool IsLoaded() const;

    // Lays the page out for a width in pixels; its height.
    int Layout(int width);
    int GetWidth() const;
    int GetHeight() const;
    // Draws the laid-out page with its top left corner at (x, y) of the context.
    void Draw(cairo_t* cr, int x, int y, int clipWidth, int clipHeight);

    // The title element's text.
    const std::string& GetTitle() const;
    // The address a click at (x, y) of the page would follow; empty when there is no link there.
    std::string LinkAt(int x, int y);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace nubo::web
