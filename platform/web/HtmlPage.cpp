#include "platform/web/HtmlPage.h"

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <vector>

namespace nubo::web {

namespace {

constexpr size_t kMaxPageBytes = 16u << 20;
constexpr size_t kMaxStyleBytes = 1u << 20;
constexpr int kDefaultFontSize = 16;
// The layout engine recurses with the element tree, and its table layout grows exponentially with
// the depth of nested tables: pages deeper than these are refused, not laid out for ever.
constexpr int kMaxElementDepth = 256;
constexpr int kMaxTableDepth = 6;

// The default look of the elements, as every browser starts from.
constexpr const char* kMasterCss = R"CSS(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, main { display: block; }
head, script, style, title, meta, link { display: none; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; }
th { font-weight: bold; }
caption { display: table-caption; text-align: center; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; }
h2 { font-size: 1.5em; margin: .75em 0; }
h3 { font-size: 1.17em; margin: .83em 0; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; }
h6 { font-size: .75em; margin: 1.67em 0; }
h1, h2, h3, h4, h5, h6, b, strong { font-weight: bold; }
blockquote { margin-left: 40px; margin-right: 40px; }
i, cite, em, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
s, strike, del { text-decoration: line-through; }
hr { border: 1px inset; margin: 0.5em auto; }
ol, ul, dir, menu, dd { margin-left: 40px; }
ol { list-style-type: decimal; }
ul { list-style-type: disc; }
u, ins { text-decoration: underline; }
center { text-align: center; }
a:link { color: #0000ee; text-decoration: underline; }
br { display: block; }
img { display: inline-block; }
)CSS";

bool IsVoidElement(const std::string& name)
{
    static const char* const kVoid[] = {"area", "base", "br",    "col",    "embed", "hr",  "img",     "input",
                                        "link", "meta", "param", "source", "track", "wbr", "!doctype"};
    for (const char* v : kVoid)
        if (name == v)
            return true;
    return false;
}

// A quick look at the markup's nesting, counting opening and closing tags (unclosed elements
// count as open, so the estimate errs on the deep side).
bool NestingIsBounded(const std::string& html)
{
    int depth = 0, tables = 0;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '<' || i + 1 >= html.size())
            continue;
        size_t j = i + 1;
        const bool closing = html[j] == '/';
        if (closing)
            ++j;
        std::string name;
        while (j < html.size() && name.size() < 16 &&
               (std::isalnum(static_cast<unsigned char>(html[j])) || html[j] == '!')) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[j])));
            ++j;
        }
        if (name.empty())
            continue;
        const size_t end = html.find('>', j);
        const bool selfClosing = end != std::string::npos && end > 0 && html[end - 1] == '/';
        if (closing) {
            depth = std::max(depth - 1, 0);
            if (name == "table")
                tables = std::max(tables - 1, 0);
        } else if (!selfClosing && !IsVoidElement(name)) {
            if (++depth > kMaxElementDepth)
                return false;
            if (name == "table" && ++tables > kMaxTableDepth)
                return false;
        }
    }
    return true;
}

struct Font {
    PangoFontDescription* description = nullptr;
    bool underline = false;
    bool strike = false;
};

std::string ReadLocalFile(const std::string& path, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got > limit)
        return {};
    text.resize(got);
    return text;
}

void SetColor(cairo_t* cr, const litehtml::web_color& color)
{
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

} // namespace

class Container final : public litehtml::document_container {
public:
    Container()
    {
        m_measure = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        m_measureCr = cairo_create(m_measure);
    }
    ~Container()
    {
        for (auto& [src, image] : m_images)
            if (image)
                cairo_surface_destroy(image);
        cairo_destroy(m_measureCr);
        cairo_surface_destroy(m_measure);
    }

    std::string baseFolder;
    std::string title;
    std::string clicked;
    int width = 800;

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override
    {
        auto* font = new Font;
        font->description = pango_font_description_new();
        pango_font_description_set_family(font->description, faceName && *faceName ? faceName : "sans-serif");
        pango_font_description_set_absolute_size(font->description, std::clamp(size, 1, 4096) * PANGO_SCALE);
        pango_font_description_set_weight(font->description, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
        pango_font_description_set_style(font->description,
                                         italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        font->underline = (decoration & litehtml::font_decoration_underline) != 0;
        font->strike = (decoration & litehtml::font_decoration_linethrough) != 0;
        if (fm) {
            PangoContext* context = pango_cairo_create_context(m_measureCr);
            PangoFontMetrics* metrics = pango_context_get_metrics(context, font->description, nullptr);
            fm->ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
            fm->descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
            fm->height = fm->ascent + fm->descent;
            fm->x_height = fm->ascent / 2;
            fm->draw_spaces = font->underline || font->strike;
            pango_font_metrics_unref(metrics);
            g_object_unref(context);
        }
        return reinterpret_cast<litehtml::uint_ptr>(font);
    }

    void delete_font(litehtml::uint_ptr handle) override
    {
        auto* font = reinterpret_cast<Font*>(handle);
        if (!font)
            return;
        pango_font_description_free(font->description);
        delete font;
    }

    PangoLayout* MakeLayout(cairo_t* cr, const char* text, const Font* font)
    {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_text(layout, text, -1);
        if (font)
            pango_layout_set_font_description(layout, font->description);
        if (font && (font->underline || font->strike)) {
            PangoAttrList* attributes = pango_attr_list_new();
            if (font->underline)
                pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (font->strike)
                pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        return layout;
    }

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override
    {
        PangoLayout* layout = MakeLayout(m_measureCr, text, reinterpret_cast<Font*>(handle));
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        g_object_unref(layout);
        return w;
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        PangoLayout* layout = MakeLayout(cr, text, reinterpret_cast<Font*>(handle));
        SetColor(cr, color);
        cairo_move_to(cr, pos.x, pos.y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }

    int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        SetColor(cr, marker.color);
        const litehtml::position& p = marker.pos;
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_disc:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_none:
            break;
        case litehtml::list_style_type_decimal: {
            const std::string number = std::to_string(marker.index) + ".";
            const int w = text_width(number.c_str(), marker.font);
            draw_text(hdc, number.c_str(), marker.font, marker.color,
                      litehtml::position(p.x + p.width - w, p.y - p.height / 2, w, p.height));
            break;
        }
        default:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
        }
    }

    // Local pictures only (PNG), relative to the page's folder or as file: addresses.
    std::string LocalPath(const char* src) const
    {
        std::string s = src ? src : "";
        if (s.rfind("file://", 0) == 0)
            return s.substr(7);
        if (s.find("://") != std::string::npos || s.rfind("data:", 0) == 0 || s.empty())
            return {};
        if (s[0] == '/')
            return s;
        return baseFolder.empty() ? std::string() : baseFolder + "/" + s;
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) override
    {
        const std::string key = src ? src : "";
        if (m_images.count(key))
            return;
        cairo_surface_t* image = nullptr;
        const std::string path = LocalPath(src);
        if (!path.empty()) {
            image = cairo_image_surface_create_from_png(path.c_str());
            if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(image);
                image = nullptr;
            }
        }
        m_images[key] = image;
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) override
    {
        const auto found = m_images.find(src ? src : "");
        if (found == m_images.end() || !found->second) {
            sz.width = sz.height = 0;
            return;
        }
        sz.width = cairo_image_surface_get_width(found->second);
        sz.height = cairo_image_surface_get_height(found->second);
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        cairo_save(cr);
        cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_clip(cr);
        if (bg.color.alpha) {
            SetColor(cr, bg.color);
            cairo_paint(cr);
        }
        const auto found = m_images.find(bg.image);
        if (!bg.image.empty() && found != m_images.end() && found->second) {
            cairo_surface_t* image = found->second;
            const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
            cairo_translate(cr, bg.position_x, bg.position_y);
            if (w > 0 && h > 0 && bg.image_size.width > 0 && bg.image_size.height > 0)
                cairo_scale(cr, bg.image_size.width / w, bg.image_size.height / h);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
        }
        cairo_restore(cr);
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        auto side = [&](const litehtml::border& border, double x, double y, double w, double h) {
            if (border.width <= 0 || border.style == litehtml::border_style_none ||
                border.style == litehtml::border_style_hidden)
                return;
            SetColor(cr, border.color);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        };
        side(b.top, p.x, p.y, p.width, b.top.width);
        side(b.bottom, p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width);
        side(b.left, p.x, p.y, b.left.width, p.height);
        side(b.right, p.right() - b.right.width, p.y, b.right.width, p.height);
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override
    {
        clicked = url ? url : "";
    }
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        for (char& c : text) {
            if (tt == litehtml::text_transform_uppercase && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (tt == litehtml::text_transform_lowercase && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&) override
    {
        const std::string path = LocalPath(url.c_str());
        text = path.empty() ? std::string() : ReadLocalFile(path, kMaxStyleBytes);
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override
    {
        m_clips.push_back(pos);
    }
    void del_clip() override
    {
        if (!m_clips.empty())
            m_clips.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override { client = litehtml::position(0, 0, width, 600); }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override
    {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = width;
        media.height = media.device_height = 600;
        media.color = 8;
        media.color_index = 0;
        media.monochrome = 0;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture = "";
    }

private:
    cairo_surface_t* m_measure = nullptr;
    cairo_t* m_measureCr = nullptr;
    std::map<std::string, cairo_surface_t*> m_images;
    std::vector<litehtml::position> m_clips;
};

struct HtmlPage::Impl {
    litehtml::context context;
    Container container;
    litehtml::document::ptr document;
    Impl() { context.load_master_stylesheet(kMasterCss); }
};

HtmlPage::HtmlPage() : m_impl(std::make_unique<Impl>()) {}

HtmlPage::~HtmlPage()
{
    // The document's fonts go back to the container, which must still be there.
    if (m_impl)
        m_impl->document.reset();
}

bool HtmlPage::Load(const std::string& html, const std::string& baseFolder)
{
    m_impl->document.reset();
    m_impl->container.title.clear();
    m_impl->container.baseFolder = baseFolder;
    if (html.size() > kMaxPageBytes || !NestingIsBounded(html))
        return false;
    m_impl->document = litehtml::document::createFromUTF8(html.c_str(), &m_impl->container, &m_impl->context);
    return m_impl->document != nullptr;
}

bool HtmlPage::LoadFile(const std::string& path)
{
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return false;
    probe.close();
    const std::string text = ReadLocalFile(path, kMaxPageBytes);
    const size_t slash = path.find_last_of('/');
    return Load(text, slash == std::string::npos ? std::string(".") : path.substr(0, slash));
}

bool HtmlPage::IsLoaded() const
{
    return m_impl->document != nullptr;
}

int HtmlPage::Layout(int width)
{
    if (!m_impl->document)
        return 0;
    m_impl->container.width = std::max(width, 1);
    m_impl->document->render(m_impl->container.width);
    return m_impl->document->height();
}

int HtmlPage::GetWidth() const
{
    return m_impl->document ? m_impl->document->width() : 0;
}

int HtmlPage::GetHeight() const
{
    return m_impl->document ? m_impl->document->height() : 0;
}

void HtmlPage::Draw(cairo_t* cr, int x, int y, int clipWidth, int clipHeight)
{
    if (!m_impl->document || !cr)
        return;
    cairo_save(cr);
    const litehtml::position clip(0, 0, clipWidth, clipHeight);
    m_impl->document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), x, y, &clip);
    cairo_restore(cr);
}

const std::string& HtmlPage::GetTitle() const
{
    return m_impl->container.title;
}

std::string HtmlPage::LinkAt(int x, int y)
{
    if (!m_impl->document)
        return {};
    m_impl->container.clicked.clear();
    litehtml::position::vector redraw;
    m_impl->document->on_mouse_over(x, y, x, y, redraw);
    m_impl->document->on_lbutton_down(x, y, x, y, redraw);
    m_impl->document->on_lbutton_up(x, y, x, y, redraw);
    m_impl->document->on_mouse_leave(redraw);
    return m_impl->container.clicked;
}

} // namespace nubo::web
