// The window system's clipboard mirrored to the desktop's: what the program puts there (text,
// pictures, registered formats named like MIME types) is offered to other programs in the order it
// was placed, and what other programs copy comes into the window system's clipboard, in the order
// they list it, as CF_UNICODETEXT, CF_DIB and those registered formats.

#include "platform/gtk/GtkInternal.h"

#include "platform/window/Clipboard.h"
#include "platform/window/Gdi.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>

#include <cstring>

namespace nubogtk {

namespace {

// Foreign contents larger than these are left out rather than copied in.
constexpr size_t kMaxTextBytes = size_t{64} << 20;
// A side of 16384 bounds the DIB at 16384 * 16384 * 4 = 2^30 bytes, so the size worked out in
// DibFromPixbuf fits a DWORD.
constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxPrivateBytes = size_t{1} << 20;

// Registered formats are offered as targets kPrivateTarget + their index in MirrorState::offered.
enum : guint { kTextTarget = 1, kImageTarget = 2, kPrivateTarget = 16 };

// One piece of a foreign owner's contents still to be asked for.
struct Request {
    // Text and Image requests keep format 0 and let GTK choose the target; a Private request needs
    // both the format and the exact target.
    enum class Kind { Text, Image, Private } kind = Kind::Text;
    UINT format = 0;
    GdkAtom target = GDK_NONE;
};

// The one record the callbacks share. ClipboardPublish fills text, image and offered, and
// GetContents reads them when another program pastes. The fields from requests on, with
// generation, drive the opposite way: one reply at a time is gathered into incoming, then handed
// over in one go.
struct MirrorState {
    GtkClipboard* clipboard = nullptr;
    // A bare GObject whose address is compared with gtk_clipboard_get_owner to tell our own
    // contents from foreign ones.
    GObject* owner = nullptr; // our identity as the desktop clipboard's owner
    gulong ownerChangeHandler = 0;
    std::string text; // what we offer (UTF-8, line feeds)
    cairo_surface_t* image = nullptr;
    // Set just before we clear the desktop clipboard, so that the owner change this causes does
    // not empty the program's clipboard in turn.
    bool clearedByUs = false;
    // Travels as the user data of the requests; a callback whose number differs from this one
    // stops without asking for more.
    unsigned generation = 0; // replies for an older owner change are dropped
    std::vector<std::vector<uint8_t>> offered; // bytes of our registered formats
    std::vector<Request> requests;
    // Index of the next request to send, so the one now being answered is at nextRequest - 1.
    size_t nextRequest = 0;
    std::vector<ClipboardItem> incoming;
};

MirrorState& State()
{
    static MirrorState state;
    return state;
}

void DropImage()
{
    MirrorState& s = State();
    if (s.image)
        cairo_surface_destroy(s.image);
    s.image = nullptr;
}

// GTK calls this when a program asks for a target, not when we publish, so the data must stay in
// State for as long as we own the clipboard. A request that no branch fills goes back without
// data.
void GetContents(GtkClipboard*, GtkSelectionData* data, guint info, gpointer)
{
    MirrorState& s = State();
    if (info == kTextTarget) {
        gtk_selection_data_set_text(data, s.text.c_str(), static_cast<gint>(s.text.size()));
    } else if (info == kImageTarget && s.image) {
        // The pixbuf is a new object of ours; GTK encodes it to the image type that was asked for,
        // after which it is released.
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(s.image, 0, 0, cairo_image_surface_get_width(s.image),
                                                        cairo_image_surface_get_height(s.image));
        if (pixbuf) {
            gtk_selection_data_set_pixbuf(data, pixbuf);
            g_object_unref(pixbuf);
        }
    } else if (info >= kPrivateTarget && info - kPrivateTarget < s.offered.size()) {
        // Undoes the numbering of ClipboardPublish: info 17 is offered[1]. The bound check above
        // keeps a number past the list from being used as an index.
        const std::vector<uint8_t>& bytes = s.offered[info - kPrivateTarget];
        // The 8 is the unit size in bits, so the block goes out as plain bytes without regard to
        // byte order.
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, bytes.data(),
                               static_cast<gint>(bytes.size()));
    }
}

void ClearContents(GtkClipboard*, gpointer)
{
    // Another program took the clipboard; its owner change brings the new contents in.
}

// Text of the program has CR LF line ends; the desktop's has LF.
std::string DesktopText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only when an LF follows, so "a\r\nb\rc" becomes "a\nb\rc" and a lone CR
        // survives.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out += text[i];
    }
    return Utf8(out);
}

std::vector<uint8_t> ProgramText(const std::string& utf8)
{
    std::u16string text;
    std::u16string in = Utf16(utf8);
    // Leaves room for about one added CR per 16 characters; text with shorter lines just makes the
    // string grow.
    text.reserve(in.size() + in.size() / 16 + 1);
    for (size_t i = 0; i < in.size(); ++i) {
        // Adds a CR only where the LF has none: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as
        // it is.
        if (in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r'))
            text += u'\r';
        text += in[i];
    }
    // CF_UNICODETEXT ends with a NUL, which counts in the block: "ab" gives 3 units, or 6 bytes.
    text += u'\0';
    std::vector<uint8_t> bytes(text.size() * sizeof(char16_t));
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// A picture as a CF_DIB block: a BITMAPINFOHEADER and bottom-up 32-bit rows; transparency is
// flattened onto white, as a DIB without alpha shows it.
std::vector<uint8_t> DibFromPixbuf(GdkPixbuf* pixbuf)
{
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // Layouts the loop below cannot read, and sizes out of range, give an empty vector, which
    // OnImage takes as no picture.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4))
        return {};
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // Rows of 32-bit pixels are multiples of four bytes already, so no padding is added: 3 by 2
    // pixels take 24 bytes.
    header.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    std::vector<uint8_t> out(sizeof(header) + header.biSizeImage);
    std::memcpy(out.data(), &header, sizeof(header));
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, since a pixbuf row can be longer than width * channels.
        const guchar* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        // A positive biHeight means the bottom row comes first, so with height 3 the top source
        // row 0 is written as row 2.
        uint8_t* dst =
            out.data() + sizeof(header) + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<size_t>(x) * static_cast<size_t>(channels);
            unsigned a = alpha ? p[3] : 255;
            // Blends with white and rounds to nearest: c = 100 with a = 128 gives (12800 + 32385 +
            // 127) / 255 = 177. With a = 255 the value comes out unchanged.
            auto flatten = [a](guchar c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
            // A DIB pixel is stored blue, green, red, while the pixbuf has red first, hence the
            // swapped indices.
            dst[x * 4] = flatten(p[2]);
            dst[x * 4 + 1] = flatten(p[1]);
            dst[x * 4 + 2] = flatten(p[0]);
            dst[x * 4 + 3] = 0;
        }
    }
    return out;
}

// Ends a round of requests. The items are moved out and the shared lists emptied before the
// hand-over, so code reached from there finds no half-used round. An empty list empties the
// program's clipboard.
void FinishIncoming()
{
    MirrorState& s = State();
    std::vector<ClipboardItem> items;
    items.swap(s.incoming);
    s.requests.clear();
    ReplaceClipboardContents(std::move(items));
}

void OnImage(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data);
void OnText(GtkClipboard*, const gchar* text, gpointer data);
void OnContents(GtkClipboard*, GtkSelectionData* selection, gpointer data);

// Asks for the next piece of the foreign contents, or ends when all came in.
void RequestNext(GtkClipboard* clipboard, gpointer generation)
{
    MirrorState& s = State();
    if (s.nextRequest >= s.requests.size()) {
        FinishIncoming();
        return;
    }
    // The index moves on before the request goes out, because the reply handler looks back at
    // nextRequest - 1 and then calls this function again. Sending one request at a time keeps
    // incoming in the owner's order.
    const Request& r = s.requests[s.nextRequest++];
    switch (r.kind) {
    case Request::Kind::Text:
        gtk_clipboard_request_text(clipboard, OnText, generation);
        break;
    case Request::Kind::Image:
        gtk_clipboard_request_image(clipboard, OnImage, generation);
        break;
    case Request::Kind::Private:
        gtk_clipboard_request_contents(clipboard, r.target, OnContents, generation);
        break;
    }
}

void OnImage(GtkClipboard* clipboard, GdkPixbuf* pixbuf, gpointer data)
{
    MirrorState& s = State();
    // A stale reply ends its chain here; the newer owner change has started a chain of its own.
    if (GPOINTER_TO_UINT(data) != s.generation)
        return;
    // An owner may fail to deliver a target it listed. That piece is skipped and the chain goes
    // on, or the pieces already received would not be handed over.
    if (pixbuf) {
        std::vector<uint8_t> dib = DibFromPixbuf(pixbuf);
        if (!dib.empty())
            s.incoming.push_back(ClipboardItem{CF_DIB, std::move(dib)});
    }
    RequestNext(clipboard, data);
}

void OnText(GtkClipboard* clipboard, const gchar* text, gpointer data)
{
    MirrorState& s = State();
    if (GPOINTER_TO_UINT(data) != s.generation)
        return;
    if (text) {
        size_t length = std::strlen(text);
        // The limit is on the UTF-8 bytes, checked before the conversion makes further copies.
        if (length <= kMaxTextBytes)
            s.incoming.push_back(ClipboardItem{CF_UNICODETEXT, ProgramText(std::string(text, length))});
    }
    RequestNext(clipboard, data);
}

void OnContents(GtkClipboard* clipboard, GtkSelectionData* selection, gpointer data)
{
    MirrorState& s = State();
    // The test for zero protects the subtraction below, which would wrap around in a size_t.
    if (GPOINTER_TO_UINT(data) != s.generation || s.nextRequest == 0)
        return;
    const Request& r = s.requests[s.nextRequest - 1];
    // GTK reports a failed transfer as length -1, while 0 is a valid empty block and is kept.
    const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
    if (length >= 0 && static_cast<size_t>(length) <= kMaxPrivateBytes) {
        const guchar* bytes = gtk_selection_data_get_data(selection);
        s.incoming.push_back(ClipboardItem{r.format, std::vector<uint8_t>(bytes, bytes + length)});
    }
    RequestNext(clipboard, data);
}

// The pieces the program can take, in the order the owner lists its targets, each kind once.
std::vector<Request> RequestsFor(const GdkAtom* atoms, gint count)
{
    // With the targets UTF8_STRING, image/png and STRING the result is Text then Image: the second
    // text target adds nothing, and the first one fixes the position of text.
    std::vector<Request> requests;
    auto have = [&](Request::Kind kind, UINT format) {
        for (const Request& r : requests)
            if (r.kind == kind && r.format == format)
                return true;
        return false;
    };
    for (gint i = 0; atoms && i < count; ++i) {
        GdkAtom atom = atoms[i];
        // Each atom is tested alone, so that its kind is known and the owner's order kept. Text
        // and image names are caught here before they could be looked up as registered formats.
        if (gtk_targets_include_text(&atom, 1)) {
            if (!have(Request::Kind::Text, 0))
                requests.push_back(Request{Request::Kind::Text, 0, atom});
        } else if (gtk_targets_include_image(&atom, 1, FALSE)) {
            if (!have(Request::Kind::Image, 0))
                requests.push_back(Request{Request::Kind::Image, 0, atom});
        } else if (gchar* name = gdk_atom_name(atom)) {
            // A target is taken only if its name leads to a format number other than 0 that also
            // counts as a desktop format; other names are passed over.
            const UINT format = FindRegisteredClipboardFormat(Utf16(name));
            g_free(name);
            if (format != 0 && IsDesktopClipboardFormat(format) && !have(Request::Kind::Private, format))
                requests.push_back(Request{Request::Kind::Private, format, atom});
        }
    }
    return requests;
}

void OnTargets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data)
{
    MirrorState& s = State();
    // The program may have published something between the question and this reply; its own
    // contents must not be read back in.
    if (GPOINTER_TO_UINT(data) != s.generation || gtk_clipboard_get_owner(clipboard) == s.owner)
        return;
    s.incoming.clear();
    // GTK gives a negative count when the owner did not answer, which is treated as an empty list.
    s.requests = RequestsFor(atoms, count > 0 ? count : 0);
    s.nextRequest = 0;
    // With nothing the program can paste its clipboard becomes empty too.
    RequestNext(clipboard, data);
}

void OnOwnerChange(GtkClipboard* clipboard, GdkEvent* event, gpointer)
{
    MirrorState& s = State();
    // Our own publishing also raises an owner change, and it ends here.
    if (gtk_clipboard_get_owner(clipboard) == s.owner)
        return;
    if (s.clearedByUs) {
        // The mark serves for one event. If that event already names a new owner, another program
        // was quicker, and its contents are fetched as usual.
        s.clearedByUs = false;
        // The echo of our own clearing: the program's clipboard holds only its private formats.
        if (!event || !event->owner_change.owner)
            return;
    }
    // Raising the number first makes replies still on their way from the previous owner stale.
    ++s.generation;
    gtk_clipboard_request_targets(clipboard, OnTargets, GUINT_TO_POINTER(s.generation));
}

} // namespace

void ClipboardStart()
{
    // A set clipboard pointer means the mirror is running, so a second call changes nothing until
    // ClipboardStop has reset the state.
    MirrorState& s = State();
    if (s.clipboard)
        return;
    s.clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    s.owner = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    s.ownerChangeHandler = g_signal_connect(s.clipboard, "owner-change", G_CALLBACK(OnOwnerChange), nullptr);
    // What the program already holds takes precedence over the desktop's contents. With nothing to
    // publish, an owner change without an event is played to fetch what is there now.
    if (!ClipboardContents().empty())
        ClipboardPublish();
    else
        OnOwnerChange(s.clipboard, nullptr, nullptr);
}

// A copy of a bitmap's pixels for the desktop.
cairo_surface_t* ImageOf(HBITMAP bitmap)
{
    cairo_surface_t* bits = GetBitmapSurface(bitmap);
    if (!bits)
        return nullptr;
    // Painting into a new surface keeps the offered picture independent of later drawing into the
    // bitmap. RGB24 has no alpha, so the copy is opaque. The caller owns it.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(bits),
                                                        cairo_image_surface_get_height(bits));
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, bits, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

// Copies the whole block while it is locked; a block that cannot be locked gives an empty vector.
// The size is the block's, not the text's, so the text branch of ClipboardPublish looks for the
// NUL itself.
std::vector<uint8_t> BlockBytes(HANDLE block)
{
    std::vector<uint8_t> bytes;
    if (const auto* p = static_cast<const uint8_t*>(GlobalLock(block))) {
        bytes.assign(p, p + GlobalSize(block));
        GlobalUnlock(block);
    }
    return bytes;
}

// Collects the program's formats into locals while its clipboard is open, and only then replaces
// what State offers. Before ClipboardStart it does nothing.
void ClipboardPublish()
{
    MirrorState& s = State();
    if (!s.clipboard)
        return;
    std::u16string text;
    bool haveText = false;
    cairo_surface_t* image = nullptr;
    std::vector<std::vector<uint8_t>> offered;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    if (OpenClipboard(nullptr)) {
        // Passing 0 starts the enumeration, passing the last format continues it, and 0 coming
        // back ends it. The order found here becomes the order of the targets.
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
            std::u16string name;
            if (format == CF_UNICODETEXT && !haveText) {
                if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
                    const std::vector<uint8_t> bytes = BlockBytes(h);
                    const auto* p = reinterpret_cast<const char16_t*>(bytes.data());
                    size_t n = 0;
                    // Stops at the first NUL or at the end of the block, so text without a
                    // terminator is not read past its end.
                    while (n < bytes.size() / sizeof(char16_t) && p[n])
                        ++n;
                    text.assign(p, n);
                    haveText = true;
                    gtk_target_list_add_text_targets(list, kTextTarget);
                }
            } else if ((format == CF_BITMAP || format == CF_DIB) && !image) {
                // Either picture format sets the position in the list, but the pixels are fetched
                // as CF_BITMAP. Once that worked, the other format is skipped; if it failed, the
                // other format tries again.
                image = ImageOf(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)));
                if (image)
                    gtk_target_list_add_image_targets(list, kImageTarget, TRUE);
            } else if (IsDesktopClipboardFormat(format, &name)) {
                // The target and its bytes are added together or not at all. The number is taken
                // before the push, so the first block gets 16 and the second 17, matching their
                // indices.
                if (HANDLE h = GetClipboardData(format)) {
                    gtk_target_list_add(list, gdk_atom_intern(Utf8(name).c_str(), FALSE), 0,
                                        kPrivateTarget + static_cast<guint>(offered.size()));
                    offered.push_back(BlockBytes(h));
                }
            }
        }
        CloseClipboard();
    }
    DropImage();
    s.text.clear();
    s.offered = std::move(offered);
    if (!haveText && !image && s.offered.empty()) {
        gtk_target_list_unref(list);
        // Clearing is done only while we are the owner, as otherwise it would throw away what
        // another program has copied.
        if (gtk_clipboard_get_owner(s.clipboard) == s.owner) {
            s.clearedByUs = true;
            gtk_clipboard_clear(s.clipboard);
        }
        return;
    }
    // Text and image must be in place before the clipboard is claimed below, since GetContents
    // answers from them.
    s.text = DesktopText(text);
    s.image = image;
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // A leftover mark from an earlier clearing would make the next foreign owner change look like
    // our own echo.
    s.clearedByUs = false;
    gtk_clipboard_set_with_owner(s.clipboard, targets, static_cast<guint>(count), GetContents, ClearContents, s.owner);
    // A null list lets the clipboard manager store all targets; the gtk_clipboard_store call in
    // ClipboardStop relies on this.
    gtk_clipboard_set_can_store(s.clipboard, nullptr, 0);
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
}

void ClipboardStop()
{
    MirrorState& s = State();
    if (!s.clipboard)
        return;
    // A clipboard manager keeps what we offer after we are gone; without one this returns at once.
    if (gtk_clipboard_get_owner(s.clipboard) == s.owner)
        gtk_clipboard_store(s.clipboard);
    // Disconnected before the clearing below, so that the clearing does not come back as an owner
    // change and start new requests.
    g_signal_handler_disconnect(s.clipboard, s.ownerChangeHandler);
    // Asked again because storing waits in a main loop, during which another program may have
    // become the owner.
    if (gtk_clipboard_get_owner(s.clipboard) == s.owner)
        gtk_clipboard_clear(s.clipboard);
    g_object_unref(s.owner);
    // The image is released by hand before the reset, which would merely overwrite the pointer.
    // The reset leaves clipboard null, so ClipboardStart can run again.
    DropImage();
    s = MirrorState{};
}

} // namespace nubogtk
