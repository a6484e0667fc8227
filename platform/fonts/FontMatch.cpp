/*
 * Answers font questions through fontconfig's current configuration. MatchInstalledFontFile looks
 * in a shared map of earlier answers before running a match, and stores misses as well as hits.
 * ReloadInstalledFonts and AddApplicationFontFile change which fonts exist, so they empty that
 * map; any new function that does the same must do so too. ListInstalledFonts asks fontconfig
 * afresh on each call.
 */
#include "platform/fonts/FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <strings.h>

namespace {

// Documents made elsewhere name these faces; their metric-compatible Liberation faces keep the
// text the same width, where fontconfig's own preference might pick another look-alike.
const char* MetricCompatibleFamily(const std::string& family)
{
    static const struct {
        const char* name;
        const char* replacement;
    } table[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
    };
    for (const auto& entry : table)
        if (strcasecmp(family.c_str(), entry.name) == 0)
            return entry.replacement;
    // Hands back the caller's own buffer, not a copy. MetricCompatibleFamilyName compares this
    // pointer to see that there was no replacement, and it is valid only as long as family is.
    return family.c_str();
}

} // namespace

std::string MetricCompatibleFamilyName(const std::string& family)
{
    const char* replacement = MetricCompatibleFamily(family);
    return replacement == family.c_str() ? std::string() : std::string(replacement);
}

namespace {

// Answers already found, by family, weight and slant: a match costs far more than reading a glyph,
// and every glyph of a system font asks for its file. The answers hold until the configuration is
// read anew. User-interface thread only, like every caller.
constexpr size_t kMaxRememberedMatches = 256;

std::map<std::string, std::string>& RememberedMatches()
{
    static std::map<std::string, std::string> matches;
    return matches;
}

std::string MatchKey(const std::string& family, bool bold, bool italic)
{
    // The null character keeps the flags apart from the name: "Arial" bold upright becomes
    // "Arial", a null and "10".
    return family + '\0' + (bold ? '1' : '0') + (italic ? '1' : '0');
}

bool MatchWithFontconfig(const std::string& family, bool bold, bool italic, std::string& path)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(MetricCompatibleFamily(family)));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions before a match: first the configuration's rules such as
    // aliases, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    // The string belongs to match, so it is copied before match is destroyed. The final test
    // relies on the caller having cleared path; an old value would pass for a hit.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    return !path.empty();
}

} // namespace

bool MatchInstalledFontFile(const std::string& family, bool bold, bool italic, std::string& path)
{
    path.clear();
    if (family.empty())
        return false;
    auto& remembered = RememberedMatches();
    const std::string key = MatchKey(family, bold, italic);
    if (auto found = remembered.find(key); found != remembered.end()) {
        path = found->second;
        // An empty remembered path is a known miss, answered without asking fontconfig again.
        return !path.empty();
    }
    const bool matched = MatchWithFontconfig(family, bold, italic, path);
    // At 256 entries the whole map goes, with no tracking of which were used last; later requests
    // fill it again.
    if (remembered.size() >= kMaxRememberedMatches)
        remembered.clear();
    remembered.emplace(key, matched ? path : std::string());
    return matched;
}

bool ListInstalledFonts(std::vector<InstalledFontEntry>& out)
{
    FcPattern* pattern = FcPatternCreate();
    // The listed patterns carry just these properties, so one read below must be named here. The
    // null that ends the variable arguments is cast to be passed as a pointer.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FONTFORMAT, FC_SCALABLE, FC_WEIGHT, FC_SLANT,
                                            static_cast<char*>(nullptr));
    FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (pattern)
        FcPatternDestroy(pattern);
    if (objects)
        FcObjectSetDestroy(objects);
    if (!set)
        return false;
    // Entries are appended, so whatever out already held stays in front.
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        InstalledFontEntry entry;
        entry.family = reinterpret_cast<const char*>(family);
        FcChar8* style = nullptr;
        if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch && style)
            entry.style = reinterpret_cast<const char*>(style);
        // The getters leave their target alone when a property is missing, so the starting values
        // here and below are the fallbacks: not scalable, no format, regular weight, upright.
        FcBool scalable = FcFalse;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        FcChar8* format = nullptr;
        FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
        const std::string formatText = format ? reinterpret_cast<const char*>(format) : "";
        if (!scalable)
            entry.typeBits = 1;
        else if (formatText == "TrueType" || formatText == "CFF")
            entry.typeBits = 4;
        else
            entry.typeBits = 2;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        // Weights above bold count as bold and demi-bold does not; an oblique face counts as
        // italic.
        entry.bold = weight >= FC_WEIGHT_BOLD;
        entry.italic = slant != FC_SLANT_ROMAN;
        out.push_back(std::move(entry));
    }
    FcFontSetDestroy(set);
    return true;
}

bool ReloadInstalledFonts()
{
    RememberedMatches().clear();
    return FcInitReinitialize() == FcTrue;
}

bool AddApplicationFontFile(const std::string& path, std::vector<std::string>* families)
{
    if (path.empty() || FcInit() != FcTrue)
        return false;
    const FcChar8* file = reinterpret_cast<const FcChar8*>(path.c_str());
    if (FcConfigAppFontAddFile(nullptr, file) != FcTrue)
        return false;
    // A family that missed before, or got a substitute, may now be served by the new file.
    RememberedMatches().clear();
    if (families) {
        families->clear();
        int count = 0;
        FcBlanks* blanks = nullptr;
        // A font collection holds several faces, and count receives their number. A single-face
        // file gives count 1 and stops after id 0; the limit of 64 bounds the loop in any case.
        // Faces that share a family add its name repeatedly.
        for (int id = 0; id < 64; ++id) {
            FcPattern* face = FcFreeTypeQuery(file, id, blanks, &count);
            if (!face)
                break;
            FcChar8* family = nullptr;
            if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch && family)
                families->push_back(reinterpret_cast<const char*>(family));
            FcPatternDestroy(face);
            if (id + 1 >= count)
                break;
        }
    }
    return true;
}
