/*
 * Picks the highest version out of an RSS feed held in memory. The walk goes from the rss root
 * through its channels to their items; an item is first read whole, then kept only if its version
 * starts with a digit and compares higher than the best so far. Element text is trimmed and an
 * absent value reads as empty, and that emptiness drives the fallbacks between version, short
 * version and page address.
 */
#include "core/UpdateFeed.h"

#include "core/TextConversion.h"
#include "core/XmlReader.h"

#include <cctype>
#include <cstdint>

namespace {

std::string NameOf(const XmlValue& value)
{
    WideStringBuffer name;
    if (!value.GetName(name) || !name.GetText())
        return {};
    return Utf16ToUtf8(name.GetText());
}

// Text of nothing but blanks comes back empty, which the fallbacks in ReadItem rely on.
std::string TextOf(const XmlValue& value)
{
    std::string text = Utf16ToUtf8(value.GetWString());
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string AttributeOf(const XmlValue& element, const char* name)
{
    XmlValue value;
    if (!XmlElement(element).GetAttribute(name, value))
        return {};
    return TextOf(value);
}

// A prefix test at position 0 only, and case-sensitive: an address starting in capitals does not
// pass.
bool IsWebPage(const std::string& address)
{
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

// The parser keeps a declared prefix apart from the name; an undeclared one stays in the name.
bool Named(const std::string& name, const char* local)
{
    const size_t colon = name.find(':');
    return (colon == std::string::npos ? name : name.substr(colon + 1)) == local;
}

// Version elements assign outright while the enclosure fills only what is still empty, so the
// element wins whichever comes first. A link that is no web address leaves an earlier page in
// place.
UpdateFeedItem ReadItem(const XmlValue& item)
{
    UpdateFeedItem read;
    std::string releaseNotes;
    XmlChildList children;
    children.Attach(item.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child))
            continue;
        const std::string name = NameOf(child);
        if (name == "title")
            read.title = TextOf(child);
        else if (name == "link" && IsWebPage(TextOf(child)))
            read.page = TextOf(child);
        else if (Named(name, "releaseNotesLink"))
            releaseNotes = TextOf(child);
        else if (Named(name, "version"))
            read.version = TextOf(child);
        else if (Named(name, "shortVersionString"))
            read.shownVersion = TextOf(child);
        else if (name == "enclosure") {
            // Older feeds carry the versions on the enclosure only.
            if (read.version.empty())
                read.version = AttributeOf(child, "version");
            if (read.shownVersion.empty())
                read.shownVersion = AttributeOf(child, "shortVersionString");
        }
    }
    // The page is empty or already checked here; the release notes address was stored unchecked
    // and is tested before use.
    if (!IsWebPage(read.page))
        read.page = IsWebPage(releaseNotes) ? releaseNotes : std::string();
    if (read.shownVersion.empty())
        read.shownVersion = read.version;
    return read;
}

// The next part of a dotted version as a number (saturating), moving pos past its dot.
uint64_t NextPart(const std::string& text, size_t& pos)
{
    uint64_t part = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // Past this bound further digits are skipped instead of wrapping around, so an overlong
        // part still compares as very large.
        if (part < UINT64_MAX / 10)
            part = part * 10 + static_cast<uint64_t>(text[pos] - '0');
        ++pos;
    }
    while (pos < text.size() && text[pos] != '.')
        ++pos;
    if (pos < text.size())
        ++pos;
    return part;
}

} // namespace

int CompareVersions(const std::string& a, const std::string& b)
{
    size_t pa = 0;
    size_t pb = 0;
    // Each turn consumes at least one character of a text that has any left, so the loop ends.
    while (pa < a.size() || pb < b.size()) {
        const uint64_t x = NextPart(a, pa);
        const uint64_t y = NextPart(b, pb);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// newest is written only when an item is accepted, so on false it keeps what the caller had.
bool ReadUpdateFeed(const void* bytes, size_t length, UpdateFeedItem& newest)
{
    CZR_XmlReader reader;
    XmlValue root;
    if (!bytes || !reader.OpenMemory(bytes, length) || !reader.GetRoot(root) || NameOf(root) != "rss")
        return false;
    XmlChildList top;
    top.Attach(root.node);
    bool found = false;
    for (int32_t c = 0; c < top.count; ++c) {
        XmlValue channel;
        if (!top.GetChild(c, channel) || NameOf(channel) != "channel")
            continue;
        XmlChildList entries;
        entries.Attach(channel.node);
        for (int32_t i = 0; i < entries.count; ++i) {
            XmlValue entry;
            if (!entries.GetChild(i, entry) || NameOf(entry) != "item")
                continue;
            UpdateFeedItem item = ReadItem(entry);
            if (item.version.empty() || !std::isdigit(static_cast<unsigned char>(item.version[0])))
                continue;
            // Until something is found newest holds the caller's content and must not be compared.
            // On equal versions the earlier item stays.
            if (!found || CompareVersions(item.version, newest.version) > 0) {
                newest = std::move(item);
                found = true;
            }
        }
    }
    return found;
}
