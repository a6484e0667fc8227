#include "platform/fonts/FontMatch.h"

#include <fontconfig/fontconfig.h>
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
    return family.c_str();
}

} // namespace

bool MatchInstalledFontFile(const std::string& family, bool bold, bool italic, std::string& path)
{
    path.clear();
    if (family.empty())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(MetricCompatibleFamily(family)));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    return !path.empty();
}
