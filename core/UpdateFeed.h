#pragma once
// The update feed: an RSS document ("appcast") whose items announce released versions. Only read
// here; nothing it names is ever downloaded or run by the program.

#include <cstddef>
#include <string>

struct UpdateFeedItem {
    std::string version;      // compared: the item's version, e.g. "4.58"
    std::string shownVersion; // shown to the user: the short version string, else the version
    std::string title;
    std::string page;         // the item's web page (http or https), else empty
};

// The item with the highest version. False when the bytes are not a well-formed RSS document or no
// item names a version. An item's version comes from its "sparkle:version" element or the
// attribute of that name on its enclosure; its page from "link", else "sparkle:releaseNotesLink".
bool ReadUpdateFeed(const void* bytes, size_t length, UpdateFeedItem& newest);

// Dotted versions compared part by part as numbers ("4.10" after "4.9"); a missing part counts as
// 0 and anything after a part's digits is ignored. Negative, zero or positive like strcmp.
int CompareVersions(const std::string& a, const std::string& b);
